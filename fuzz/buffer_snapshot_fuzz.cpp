// Any bytes as a buffer snapshot: either a clean refusal or a list that encodes back to a
// snapshot which decodes to the same list, and whose buffers the focus and trim steps take.
// Input that does not begin with the snapshot's magic is taken as a body and given a valid
// header with its checksum, so the fuzzer reaches the body's fields instead of the checksum.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "buffer/errors.h"
#include "buffer/record.h"
#include "buffer/snapshot_format.h"

namespace {

std::string with_header(std::string_view body) {
  std::string bytes(buffer::SNAPSHOT_MAGIC);
  auto put = [&bytes](std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
  };
  put(buffer::SNAPSHOT_VERSION, 4);
  put(body.size(), 8);
  put(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())), 4);
  bytes.append(body);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string bytes =
      input.starts_with(buffer::SNAPSHOT_MAGIC) ? std::string(input) : with_header(input);
  try {
    const buffer::buffer_list list = buffer::decode_buffers_snapshot(bytes);
    const buffer::buffer_list again =
        buffer::decode_buffers_snapshot(buffer::encode_buffers_snapshot(list));
    if (again.size() != list.size()) __builtin_trap();
    for (std::size_t i = 0; i < list.size(); ++i) {
      const buffer::buffer& read = buffer::buffer_of(*list[i]);
      const buffer::buffer& reread = buffer::buffer_of(*again[i]);
      if (reread.items != read.items || reread.item_ids != read.item_ids ||
          reread.name != read.name || reread.item_timers.size() != read.item_timers.size()) {
        __builtin_trap();
      }
    }
    for (const auto& entry : list) {
      buffer::buffer& b = buffer::buffer_of(*entry);
      buffer::_ensure_buffer_focus_state(b);
      // One line over the limit, so the trim's arithmetic runs on every restored position.
      b.items.resize(buffer::LIVE_BUFFER_LIMIT + 1);
      buffer::_trim_live_buffer(b);
      if (b.items.size() != buffer::LIVE_BUFFER_LIMIT) __builtin_trap();
    }
  } catch (const buffer::SnapshotError&) {
  }
  return 0;
}
