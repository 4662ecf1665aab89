/*
 * Compiles one source and target pair into a Rule. _compile cuts the source at its placeholders
 * into literal pieces, picks the longest as anchor and refuses sources with too little text of
 * their own. The Rule constructor then prepares what applying needs: word flags, a slot for each
 * distinct placeholder number, and the target as a list of literals and slots. Captures and target
 * parts meet through these slot numbers, so both must come from the same map.
 */
#include "variable_translation/rule.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "common/utf8.h"
#include "variable_translation/language_line.h"

namespace variable_translation {

namespace {

bool is_ascii_letter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// Both flags start true and words can only clear them, so a source without ASCII letters keeps
// both.
struct WordFlags {
  bool fragment_only = true;
  bool function_word_only = true;
};

// Words are the runs of ASCII letters once every placeholder counts as a blank.
WordFlags word_flags(std::string_view source) {
  std::string blanked(source);
  for (const PlaceholderMatch& match : find_placeholders(source)) {
    std::fill(blanked.begin() + static_cast<std::ptrdiff_t>(match.begin),
              blanked.begin() + static_cast<std::ptrdiff_t>(match.end), ' ');
  }
  WordFlags flags;
  std::size_t i = 0;
  while (i < blanked.size()) {
    if (!is_ascii_letter(blanked[i])) {
      ++i;
      continue;
    }
    std::string word;
    while (i < blanked.size() && is_ascii_letter(blanked[i])) {
      const char ch = blanked[i++];
      word.push_back(ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch);
    }
    const bool connector = contains(detail::FUNCTION_WORDS, word);
    if (!connector) flags.function_word_only = false;
    // Connectors count as fragment words too. "$1 minutes" stays fragment_only but loses
    // function_word_only, while "$1 killed $2" loses both.
    if (!connector && !contains(detail::UNIT_WORDS, word)) flags.fragment_only = false;
    if (!flags.fragment_only) break;  // function_word_only is false by then too
  }
  return flags;
}

}  // namespace

namespace detail {

Rule::Rule(std::string source, WholeMessagePattern regex, std::vector<std::string> variables,
           std::string target, std::size_t anchor_piece)
    : source_(std::move(source)),
      regex_(std::move(regex)),
      variables_(std::move(variables)),
      target_(std::move(target)),
      anchor_piece_(
          std::min(anchor_piece, regex_.pieces().empty() ? 0 : regex_.pieces().size() - 1)) {
  // The anchor index was clamped to 0 for this case, so one empty piece is enough to make it
  // valid.
  if (regex_.pieces().empty()) regex_ = WholeMessagePattern({std::u32string()});
  anchor_ = common::to_utf8(anchor_code_points());

  const WordFlags flags = word_flags(source_);
  fragment_only_ = flags.fragment_only;
  function_word_only_ = flags.function_word_only;

  // One slot per distinct number, so repeated numbers overwrite each other in capture order.
  // Looked up by hash, so a rule with many placeholders compiles in linear time.
  std::unordered_map<std::string_view, std::size_t> slot_of_number;
  // The keys are views into the strings of variables_, which must not change while this map is in
  // use.
  slot_of_number.reserve(variables_.size());
  capture_slots_.reserve(variables_.size());
  for (const std::string& number : variables_) {
    // The size before insertion is the next free slot. Source numbers 2, 1, 2 give slots 0, 1, 0
    // and a slot_count_ of 2.
    auto [it, inserted] = slot_of_number.try_emplace(number, slot_of_number.size());
    capture_slots_.push_back(it->second);
  }
  slot_count_ = slot_of_number.size();

  std::size_t literal_start = 0;
  auto add_literal = [this](std::string_view text) {
    if (text.empty()) return;
    // Neighbouring literals are merged, so an unknown placeholder does not split the text around
    // it: for the source "$1 left.", the target "$1 se fue ($2)." becomes slot 0 and the single
    // literal " se fue ($2).".
    if (!target_parts_.empty() && target_parts_.back().slot == TargetPart::npos) {
      target_parts_.back().literal.append(text);
    } else {
      target_parts_.push_back({std::string(text), TargetPart::npos, false});
    }
  };
  const std::string_view target_view = target_;
  for (const PlaceholderMatch& match : find_placeholders(target_view)) {
    add_literal(target_view.substr(literal_start, match.begin - literal_start));
    auto it = slot_of_number.find(match.number);
    if (it == slot_of_number.end()) {
      // A number the English side lacks stays exactly as written.
      add_literal(target_view.substr(match.begin, match.end - match.begin));
    } else {
      // `marked` is kept per part because $1 and ${1} share a slot but can be filled differently.
      target_parts_.push_back({std::string(), it->second, match.marked});
    }
    literal_start = match.end;
  }
  add_literal(target_view.substr(literal_start));
}

}  // namespace detail

// Returns nothing when the source has no placeholder or its anchor is too short. Otherwise there
// is one more piece than variables, empty ones included: "$1 killed $2" gives "", " killed " and
// "".
std::optional<detail::Rule> _compile(std::string_view source, std::string_view target) {
  const std::vector<PlaceholderMatch> placeholders = find_placeholders(source);
  if (placeholders.empty()) return std::nullopt;

  std::vector<std::u32string> pieces;
  std::vector<std::string> variables;
  pieces.reserve(placeholders.size() + 1);
  variables.reserve(placeholders.size());
  std::size_t literal_start = 0;
  for (const PlaceholderMatch& match : placeholders) {
    pieces.push_back(
        common::to_code_points(source.substr(literal_start, match.begin - literal_start)));
    variables.push_back(match.number);
    literal_start = match.end;
  }
  pieces.push_back(common::to_code_points(source.substr(literal_start)));

  // The longest piece, the leftmost among equals, is what a message must contain to match.
  std::size_t anchor_piece = 0;
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    if (pieces[i].size() > pieces[anchor_piece].size()) anchor_piece = i;
  }
  // Surrounding blanks do not count: ": " between two placeholders trims to one character and is
  // refused, since such an anchor would occur in far too many messages.
  if (common::trim(std::u32string_view(pieces[anchor_piece])).size() < 2) return std::nullopt;

  return detail::Rule(std::string(source), WholeMessagePattern(std::move(pieces)),
                      std::move(variables), std::string(target), anchor_piece);
}

}  // namespace variable_translation
