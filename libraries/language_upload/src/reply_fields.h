#pragma once
// Splitting replies into fields, shared by the reply readers and the upload.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace language_upload {

// Splits at single blanks into at most `most` fields, the last keeping its blanks.
std::vector<std::string_view> split_fields(std::string_view text, std::size_t most);
// Splits at every `separator`.
std::vector<std::string_view> split_fields_at(std::string_view text, char separator);
// Without leading and trailing white space.
std::string_view trim(std::string_view text);
// The value of a non-empty run of decimal digits that fits comfortably; nothing otherwise.
std::optional<std::int64_t> parse_count(std::string_view digits);

}  // namespace language_upload
