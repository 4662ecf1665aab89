#pragma once
// The whole-message pattern of one rule: literal pieces with a capture between each two.
// A message matches when it starts with the first piece, ends with the last one (or with the
// last one followed by one final line feed), holds the middle pieces in order, and every capture
// takes at least one character. Captures are as short as possible, earliest capture first.
// Matching runs in time linear in the message per piece, so hostile messages cannot stall it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace variable_translation {

class WholeMessagePattern {
 public:
  // pieces.size() is the number of captures plus one; pieces may be empty.
  explicit WholeMessagePattern(std::vector<std::u32string> pieces);

  // On a match, fills `captures` with views into `text` (in code points) and returns true.
  bool match(std::u32string_view text, std::vector<std::u32string_view>& captures) const;

  // The same over UTF-8: the captured texts, or nothing.
  std::optional<std::vector<std::string>> match(std::string_view text) const;

  const std::vector<std::u32string>& pieces() const { return pieces_; }
  std::size_t capture_count() const { return pieces_.empty() ? 0 : pieces_.size() - 1; }

 private:
  std::vector<std::u32string> pieces_;
};

}  // namespace variable_translation
TARNWICK_EXPORT_END
