#pragma once
// Repair of language text whose UTF-8 bytes were once read through a single-byte code page and
// stored again, so that every non-ASCII letter shows as two or three other characters.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace translation {

// The code pages that such text may have passed through, in the order they are tried.
enum class CodePage { latin_1, cp1252, cp1256 };

// The text's characters as bytes of the code page, or nothing when one of them has no byte
// there (or the text is not well-formed UTF-8).
std::optional<std::string> encode_to_code_page(std::string_view utf8, CodePage page);

// The character a byte stands for in the code page; U+FFFE for an unassigned byte.
char32_t decode_code_page_byte(unsigned char byte, CodePage page);

// How many characteristic mis-encoding sequences the text holds.
std::size_t _mojibake_score(std::string_view text);

// The text with one mis-reading undone, when that lowers the score; otherwise the text itself.
std::string repair_language_text(std::string_view text);
// The same, but nothing when the text stays as it is: a caller that holds the text keeps it
// instead of a copy.
std::optional<std::string> repaired_if_mis_read(std::string_view text);

}  // namespace translation
