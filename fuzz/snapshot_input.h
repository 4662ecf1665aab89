#pragma once
// Fuzz input as a buffer snapshot. Input that does not begin with the snapshot's magic is taken
// as a body and given a valid header with its checksum, so the fuzzer reaches the body's fields
// instead of the checksum.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "buffer/snapshot_format.h"

namespace fuzz_input {

inline std::string as_snapshot(std::string_view input) {
  if (input.starts_with(buffer::SNAPSHOT_MAGIC)) return std::string(input);
  std::string bytes(buffer::SNAPSHOT_MAGIC);
  auto put = [&bytes](std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
  };
  put(buffer::SNAPSHOT_VERSION, 4);
  put(input.size(), 8);
  put(crc32(0, reinterpret_cast<const Bytef*>(input.data()), static_cast<uInt>(input.size())), 4);
  bytes.append(input);
  return bytes;
}

}  // namespace fuzz_input
