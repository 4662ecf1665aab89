#include "variable_translation/whole_message_pattern.h"

#include <algorithm>
#include <utility>

#include "common/utf8.h"

namespace variable_translation {

namespace {

bool ends_at(std::u32string_view text, std::size_t end, std::u32string_view piece) {
  return end >= piece.size() && text.substr(end - piece.size(), piece.size()) == piece;
}

}  // namespace

WholeMessagePattern::WholeMessagePattern(std::vector<std::u32string> pieces)
    : pieces_(std::move(pieces)) {}

bool WholeMessagePattern::match(std::u32string_view text,
                                std::vector<std::u32string_view>& captures) const {
  captures.clear();
  if (pieces_.size() < 2) return false;
  const std::u32string_view first = pieces_.front();
  const std::u32string_view last = pieces_.back();
  if (text.size() < first.size() + last.size() + capture_count()) return false;
  if (text.substr(0, first.size()) != first) return false;

  // Where the last piece may start: before one final line feed, or at the very end. Both are
  // checked before the middle pieces so that most non-matching messages cost almost nothing.
  constexpr std::size_t NO = std::u32string_view::npos;
  std::size_t before_line_feed = NO;
  if (!text.empty() && text.back() == U'\n' && ends_at(text, text.size() - 1, last)) {
    before_line_feed = text.size() - 1 - last.size();
  }
  std::size_t at_end = ends_at(text, text.size(), last) ? text.size() - last.size() : NO;
  if (before_line_feed == NO && at_end == NO) return false;
  const std::size_t latest = at_end != NO ? at_end : before_line_feed;

  // Each middle piece at its leftmost place after a capture of at least one character. Taking
  // the leftmost place makes every capture the shortest possible given the ones before it, and
  // never rules out a match that a later place would allow.
  const std::u32string_view searchable = text.substr(0, latest);
  std::size_t position = first.size();
  for (std::size_t i = 1; i + 1 < pieces_.size(); ++i) {
    const std::u32string_view piece = pieces_[i];
    const std::size_t found = searchable.find(piece, position + 1);
    if (found == NO) return false;
    captures.push_back(text.substr(position, found - position));
    position = found + piece.size();
  }

  // The last capture is the shortest that still fits: stopping before a final line feed wins
  // over taking that line feed into the capture, so "Ann\n" captures "Ann" and "Ann\n\n"
  // captures "Ann\n".
  std::size_t last_start = NO;
  if (before_line_feed != NO && before_line_feed > position) {
    last_start = before_line_feed;
  } else if (at_end != NO && at_end > position) {
    last_start = at_end;
  }
  if (last_start == NO) {
    captures.clear();
    return false;
  }
  captures.push_back(text.substr(position, last_start - position));
  return true;
}

std::optional<std::vector<std::string>> WholeMessagePattern::match(std::string_view text) const {
  const std::u32string code_points = common::to_code_points(text);
  std::vector<std::u32string_view> captures;
  if (!match(code_points, captures)) return std::nullopt;
  std::vector<std::string> out;
  out.reserve(captures.size());
  for (std::u32string_view capture : captures) out.push_back(common::to_utf8(capture));
  return out;
}

}  // namespace variable_translation
