// Windows-1252 and Windows-1256 by the Unicode Consortium's mapping tables, and Latin-1.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/utf8.h"
#include "translation/repair.h"

namespace translation {
namespace {

// Marks a byte that has no character. U+FFFE is a noncharacter, so it cannot be confused with a
// real mapping. In Windows-1252 the bytes 81, 8D, 8F, 90 and 9D have it, and
// decode_code_page_byte() returns it for them.
constexpr char32_t UNASSIGNED = 0xFFFE;

// Bytes 80 to 9F; A0 to FF are those of Latin-1.
constexpr std::array<char32_t, 32> CP1252_80_9F = {
    0x20AC,     UNASSIGNED, 0x201A, 0x0192, 0x201E, 0x2026,     0x2020, 0x2021,
    0x02C6,     0x2030,     0x0160, 0x2039, 0x0152, UNASSIGNED, 0x017D, UNASSIGNED,
    UNASSIGNED, 0x2018,     0x2019, 0x201C, 0x201D, 0x2022,     0x2013, 0x2014,
    0x02DC,     0x2122,     0x0161, 0x203A, 0x0153, UNASSIGNED, 0x017E, 0x0178};

// Bytes 80 to FF; every one is assigned.
constexpr std::array<char32_t, 128> CP1256_80_FF = {
    0x20AC, 0x067E, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0679, 0x2039, 0x0152, 0x0686, 0x0698, 0x0688,  // 88
    0x06AF, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x06A9, 0x2122, 0x0691, 0x203A, 0x0153, 0x200C, 0x200D, 0x06BA,  // 98
    0x00A0, 0x060C, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x06BE, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x00B9, 0x061B, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x061F,  // B8
    0x06C1, 0x0621, 0x0622, 0x0623, 0x0624, 0x0625, 0x0626, 0x0627,  // C0
    0x0628, 0x0629, 0x062A, 0x062B, 0x062C, 0x062D, 0x062E, 0x062F,  // C8
    0x0630, 0x0631, 0x0632, 0x0633, 0x0634, 0x0635, 0x0636, 0x00D7,  // D0
    0x0637, 0x0638, 0x0639, 0x063A, 0x0640, 0x0641, 0x0642, 0x0643,  // D8
    0x00E0, 0x0644, 0x00E2, 0x0645, 0x0646, 0x0647, 0x0648, 0x00E7,  // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x0649, 0x064A, 0x00EE, 0x00EF,  // E8
    0x064B, 0x064C, 0x064D, 0x064E, 0x00F4, 0x064F, 0x0650, 0x00F7,  // F0
    0x0651, 0x00F9, 0x0652, 0x00FB, 0x00FC, 0x200E, 0x200F, 0x06D2,  // F8
};

// Character to byte for the upper half of one code page.
class Encoder {
 public:
  // Inverts decode_code_page_byte(), so both directions rest on the same tables. Characters below
  // U+0700, which include the Arabic letters of Windows-1256, get a direct table; the rest go into
  // a list. In Windows-1252, byte 8C is stored at low_[0x152], and byte 80 in high_ as (U+20AC,
  // 80).
  explicit Encoder(CodePage page) {
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
      const char32_t c = decode_code_page_byte(static_cast<unsigned char>(byte), page);
      // Without this, U+FFFE in a text would encode to an unassigned byte.
      if (c == UNASSIGNED) continue;
      if (c < low_.size()) {
        low_[c] = static_cast<std::uint8_t>(byte);
      } else {
        high_.emplace_back(c, static_cast<std::uint8_t>(byte));
      }
    }
    // Byte order is not character order, and byte_for() needs the list sorted for its binary
    // search.
    std::sort(high_.begin(), high_.end());
  }

  // The byte for a character of U+0080 or above; 0 when it has none.
  std::uint8_t byte_for(char32_t c) const {
    if (c < low_.size()) return low_[c];
    // Paired with 0, which is below any stored byte, the search cannot step past the entry for c.
    auto it = std::lower_bound(high_.begin(), high_.end(), std::make_pair(c, std::uint8_t{0}));
    return it != high_.end() && it->first == c ? it->second : 0;
  }

 private:
  // Zero can mean "no byte" because only 80 to FF are ever stored.
  std::array<std::uint8_t, 0x700> low_{};
  std::vector<std::pair<char32_t, std::uint8_t>> high_;
};

// The first call builds all three encoders; C++ makes the initialisation of local statics
// thread-safe, and they are only read afterwards.
const Encoder& encoder_for(CodePage page) {
  static const Encoder latin_1(CodePage::latin_1);
  static const Encoder cp1252(CodePage::cp1252);
  static const Encoder cp1256(CodePage::cp1256);
  switch (page) {
    case CodePage::latin_1:
      return latin_1;
    case CodePage::cp1252:
      return cp1252;
    case CodePage::cp1256:
      break;
  }
  return cp1256;
}

}  // namespace

// The 1252 table has 32 entries, so bytes from A0 up must be answered without it. Byte 93 there is
// index 19, U+201C; byte C7 in Windows-1256 is index 71, U+0627.
char32_t decode_code_page_byte(unsigned char byte, CodePage page) {
  if (byte < 0x80 || page == CodePage::latin_1) return byte;
  if (page == CodePage::cp1252) return byte >= 0xA0 ? byte : CP1252_80_9F[byte - 0x80];
  return CP1256_80_FF[byte - 0x80];
}

// All or nothing: ill-formed UTF-8, or one character the page lacks, gives nullopt and no partial
// text. In Latin-1, C3 A9 is U+00E9 and becomes byte E9, while U+20AC fails the whole call.
std::optional<std::string> encode_to_code_page(std::string_view utf8, CodePage page) {
  const Encoder& encoder = encoder_for(page);
  std::string out;
  // Each character becomes a single byte, so the output never outgrows the input.
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    // ASCII must be copied here, since byte_for() returns 0 for it.
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      out.push_back(utf8[i++]);
      continue;
    }
    const common::DecodedCodePoint decoded = common::decode_code_point(utf8, i);
    if (!decoded.well_formed) return std::nullopt;
    i = decoded.next;
    const std::uint8_t byte = encoder.byte_for(decoded.code_point);
    if (byte == 0) return std::nullopt;
    out.push_back(static_cast<char>(byte));
  }
  return out;
}

}  // namespace translation
