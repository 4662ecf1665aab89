#pragma once
// The bytes of the buffer snapshot "buffers3.dat".
//
//   magic     8 bytes  "TWKBUFS\x1A"
//   version   u32      SNAPSHOT_VERSION
//   length    u64      bytes of the body
//   crc32     u32      zlib crc32 of the body
//   body      u32 buffer count, then per buffer, in list order:
//             i64 pos, u8 muted, str name, u32 n + n str items, u32 n + n str item_ids,
//             u8 has_focus [+ str focused_item_id], u32 n + n timers, u32 n + n str item_no_age,
//             i64 archive_loaded_end, u8 no_older_messages
//   str       u32 byte length + UTF-8 bytes
//   timer     str id, u8 usable, i64 elapsed ms, i64 wall-clock ms (since the epoch) of the save
//
// Integers are little-endian. A timer goes on counting from the wall-clock time of the save,
// so ages keep running while the game is closed. Every count and length is checked against the
// bytes that remain before anything is allocated for it; a damaged, cut or unknown snapshot
// raises SnapshotError and yields nothing.

#include <cstdint>
#include <string>
#include <string_view>

#include "buffer/record.h"

namespace buffer {

inline constexpr std::string_view SNAPSHOT_MAGIC{"TWKBUFS\x1A", 8};
inline constexpr std::uint32_t SNAPSHOT_VERSION = 1;
inline constexpr std::string_view SNAPSHOT_FILE_NAME = "buffers3.dat";

std::string encode_buffers_snapshot(const buffer_list& list);
// Raises SnapshotError.
buffer_list decode_buffers_snapshot(std::string_view bytes);

}  // namespace buffer
