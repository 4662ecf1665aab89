#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/utf8.h"
#include "core/errors.h"
#include "core/events.h"
#include "core/timer.h"
#include "corvane/menu.h"

namespace corvane {
namespace {

// Key codes the search asks about: those of the characters U+0000 to U+00FF.
constexpr int SEARCH_KEY_COUNT = 256;

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// Whether the entry's lower-cased text starts with the (lower-cased) prefix. An ASCII start of
// text lower-cases letter by letter, in place; any other text was lowered once, when the entry
// was made, so a key press costs a comparison per entry, not a conversion.
bool lowered_starts_with(const menu_item& item, const std::string& prefix) {
  const std::string& text = item.text;
  if (is_ascii(prefix) && text.size() >= prefix.size() &&
      is_ascii(std::string_view(text).substr(0, prefix.size()))) {
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      if (ascii_lower(text[i]) != prefix[i]) return false;
    }
    return true;
  }
  return item.lowered_text().starts_with(prefix);
}

std::vector<int> matches_of(const std::vector<std::shared_ptr<menu_item>>& items,
                            const std::string& prefix) {
  std::vector<int> matches;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (lowered_starts_with(*items[i], prefix)) matches.push_back(static_cast<int>(i));
  }
  return matches;
}

// The match after the focus among the matches, the first after the last; the first match when
// the focus is none of them.
int next_match(const std::vector<int>& matches, int focus) {
  const auto found = std::find(matches.begin(), matches.end(), focus);
  if (found == matches.end() || found + 1 == matches.end()) return matches.front();
  return *(found + 1);
}

}  // namespace

void menu::first_letter_search() {
  // A monotonic clock: a wall clock set back would hold the prefix open until it caught up.
  // The pause is measured in whole milliseconds, so that no rounding of the seconds decides it.
  const std::int64_t now_ms = core::monotonic_ms();
  const double now = static_cast<double>(now_ms) / 1000.0;
  const std::int64_t paused_ms = now_ms - std::llround(last_input_time * 1000.0);
  if (static_cast<double>(paused_ms) > input_timeout * 1000.0) {
    letter_input.clear();
    last_letter.clear();
    last_letter_count = 0;
  }

  const std::shared_ptr<core::InputEvents> events = core::input_events();
  if (!events) throw core::ServiceMissing("input event service");
  int key = 0;
  while (key < SEARCH_KEY_COUNT && !events->key_pressed(key)) ++key;
  if (key == SEARCH_KEY_COUNT) return;

  const std::string typed = common::to_lower(common::to_utf8(static_cast<char32_t>(key)));
  last_input_time = now;
  if (typed == last_letter) {
    ++last_letter_count;
  } else {
    letter_input += typed;
    last_letter = typed;
    last_letter_count = 1;
  }

  std::vector<int> matches = matches_of(items, letter_input);
  if (matches.empty()) {
    last_matching_indices.clear();
    return;
  }

  int focus;
  if (last_letter_count > 1) {
    focus = next_match(matches, position);
  } else if (letter_input == typed && !last_matching_indices.empty() &&
             std::any_of(
                 last_matching_indices.begin(), last_matching_indices.end(), [&](int index) {
                   // Entries named here may have gone since (a callback, a reset).
                   return index >= 0 && index < static_cast<int>(items.size()) &&
                          lowered_starts_with(*items[static_cast<std::size_t>(index)], typed);
                 })) {
    focus = next_match(matches, position);
  } else {
    focus = matches.front();
  }
  position = focus;
  at_edge = false;
  speak_item();
  _update_scroll();
  last_matching_indices = std::move(matches);
}

}  // namespace corvane
