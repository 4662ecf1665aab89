// Any bytes as a buffer snapshot: either a clean refusal or a list that encodes back to a
// snapshot which decodes to the same list.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "buffer/errors.h"
#include "buffer/snapshot_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const buffer::buffer_list list = buffer::decode_buffers_snapshot(bytes);
    const buffer::buffer_list again =
        buffer::decode_buffers_snapshot(buffer::encode_buffers_snapshot(list));
    if (again.size() != list.size()) __builtin_trap();
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (again[i]->items != list[i]->items || again[i]->item_ids != list[i]->item_ids ||
          again[i]->name != list[i]->name || again[i]->item_timers.size() != list[i]->item_timers.size()) {
        __builtin_trap();
      }
    }
  } catch (const buffer::SnapshotError&) {
  }
  return 0;
}
