// Any bytes as a buffer snapshot: either a clean refusal or a list that encodes back to a
// snapshot which decodes to the same list, and whose buffers the focus and trim steps take.
// Input that does not begin with the snapshot's magic gets a valid header (snapshot_input.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "buffer/errors.h"
#include "buffer/record.h"
#include "buffer/snapshot_format.h"
#include "snapshot_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string bytes = fuzz_input::as_snapshot(input);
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
