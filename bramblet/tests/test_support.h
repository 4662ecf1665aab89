#pragma once
// Archive bytes spelled out for tests; temporary folders and whole-file I/O come from
// common/testing/temp_folder.h, which this header brings along.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/testing/temp_folder.h"

namespace bramblet_test {

// Bytes from a list of values 0..255, for spelling out file contents.
inline std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// A 32-bit little-endian field.
inline std::string le32(std::int64_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return bytes({static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                static_cast<int>((bits >> 16) & 0xFF), static_cast<int>((bits >> 24) & 0xFF)});
}

inline std::string archive_header(std::int64_t count, std::int64_t version = 1,
                                  std::int64_t reserved = 0) {
  return "SFPv" + le32(version) + le32(count) + le32(reserved);
}

inline std::string entry(std::string_view name, std::string_view content) {
  return "SFPv" + le32(static_cast<std::int64_t>(name.size())) + le32(0) +
         le32(static_cast<std::int64_t>(content.size())) + std::string(name) + std::string(content);
}

}  // namespace bramblet_test
