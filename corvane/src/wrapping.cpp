/*
 * Breaks text into lines at blanks, filling each line with as many words as fit, and keeps the
 * result in the shared cache. The key holds the font's height, not the font, so fonts of equal
 * height share entries.
 */
#include <string>
#include <string_view>
#include <vector>

#include "common/utf8.h"
#include "corvane/rendering.h"

namespace corvane {
namespace {

// Bytes a cached wrapping holds besides its texts: the key, the list, the cache's bookkeeping.
constexpr std::size_t WRAP_ENTRY_OVERHEAD = 160;

std::size_t wrapped_bytes(const wrap_key& key, const line_list& lines) {
  std::size_t bytes = WRAP_ENTRY_OVERHEAD + key.text.capacity();
  for (const std::string& line : lines) bytes += sizeof(std::string) + line.capacity();
  return bytes;
}

line_list wrap(const std::string& text, text_font& font_obj, double wrap_width) {
  line_list lines;
  std::string current;
  auto add_line = [&] {
    // A double blank at a break leaves a trailing blank, which the trim removes; inside a line
    // both blanks stay.
    if (!current.empty()) lines.push_back(common::trim(current));
  };
  std::size_t start = 0;
  for (;;) {
    // Every single blank splits: two blanks in a row give an empty word between them.
    const std::size_t blank = text.find(' ', start);
    const std::string_view word = std::string_view(text).substr(
        start, blank == std::string::npos ? std::string::npos : blank - start);
    std::string candidate = current;
    if (!current.empty()) candidate += ' ';
    candidate += word;
    // The width must stay below the limit. At one unit per character and a limit of 10, "aaaa bbbb
    // cc" gives "aaaa bbbb" (9) and then "cc", as all three would take 12.
    if (font_obj.width_of(candidate) < wrap_width) {
      current = std::move(candidate);
    } else {
      add_line();
      // The word opens the next line unmeasured: one wider than the limit stays whole on its own
      // line.
      current = std::string(word);
    }
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
  add_line();
  // Empty or all-blank text still yields one line, so callers can count on a first element.
  if (lines.empty()) lines.emplace_back(" ");
  return lines;
}

}  // namespace

std::shared_ptr<const line_list> get_wrapped_lines(const std::string& text, text_font& font_obj,
                                                   double wrap_width) {
  wrapped_text_cache& cache = shared_render_state().WRAPPED_TEXT_CACHE;
  wrap_key key{text, font_obj.height(), wrap_width};
  if (auto cached = cache.find(key)) return cached;
  // If measuring throws, nothing has been stored yet, and the next call wraps afresh.
  auto lines = std::make_shared<const line_list>(wrap(text, font_obj, wrap_width));
  cache.store(key, lines, wrapped_bytes(key, *lines));
  return lines;
}

}  // namespace corvane
