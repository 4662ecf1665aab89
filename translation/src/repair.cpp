#include "translation/repair.h"

#include <array>
#include <cstdint>
#include <string>

#include "common/utf8.h"

namespace translation {
namespace {

// Counts the marker sequences on the UTF-8 bytes. Every marker starts with a lead byte, and a
// decoder never swallows a lead byte into an ill-formed sequence before it, so counting bytes
// gives the same result as counting characters, also for ill-formed text.
//   U+00D8, U+00D9, U+00C3, U+00C2     C3 98, C3 99, C3 83, C3 82
//   U+00E2 U+20AC                      C3 A2 E2 82 AC
//   U+0637 + U+00A7/U+00A8/U+00B9/U+00A9   D8 B7 + C2 A7/A8/B9/A9
//   U+0638 + U+201E/U+2026             D8 B8 + E2 80 9E/A6
std::size_t count_markers(std::string_view text) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t n = text.size();
  std::size_t score = 0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (p[i] == 0xC3) {
      const std::uint8_t next = p[i + 1];
      if (next == 0x98 || next == 0x99 || next == 0x83 || next == 0x82) {
        ++score;
      } else if (next == 0xA2 && i + 4 < n && p[i + 2] == 0xE2 && p[i + 3] == 0x82 &&
                 p[i + 4] == 0xAC) {
        ++score;
      }
    } else if (p[i] == 0xD8 && i + 3 < n) {
      if (p[i + 1] == 0xB7 && p[i + 2] == 0xC2) {
        const std::uint8_t last = p[i + 3];
        if (last == 0xA7 || last == 0xA8 || last == 0xB9 || last == 0xA9) ++score;
      } else if (p[i + 1] == 0xB8 && i + 4 < n && p[i + 2] == 0xE2 && p[i + 3] == 0x80 &&
                 (p[i + 4] == 0x9E || p[i + 4] == 0xA6)) {
        ++score;
      }
    }
  }
  return score;
}

}  // namespace

std::size_t _mojibake_score(std::string_view text) { return count_markers(text); }

std::string repair_language_text(std::string_view text) {
  std::optional<std::string> repaired = repaired_if_mis_read(text);
  return repaired ? std::move(*repaired) : std::string(text);
}

std::optional<std::string> repaired_if_mis_read(std::string_view text) {
  std::size_t best_score = _mojibake_score(text);
  if (best_score == 0) return std::nullopt;
  std::optional<std::string> best;
  for (CodePage page : {CodePage::latin_1, CodePage::cp1252, CodePage::cp1256}) {
    // Always the given text: a repair undoes one mis-reading, never a chain of them.
    std::optional<std::string> candidate = encode_to_code_page(text, page);
    if (!candidate || !common::is_valid_utf8(*candidate)) continue;
    const std::size_t score = _mojibake_score(*candidate);
    if (score < best_score) {
      best_score = score;
      best = std::move(candidate);
    }
  }
  return best;
}

}  // namespace translation
