#pragma once
// The snapshot of the whole buffer list, "buffers3.dat" in the per-user data folder (byte
// format in snapshot_format.h), and the two repairs the core runs on a list it read back.
//
// Saving is driven by change: every added message calls _mark_buffers_dirty, which starts a
// save on a background thread at most once every SNAPSHOT_THROTTLE_MS and never while another
// runs. The save works on a copy of the list taken on the main thread, so the main thread keeps
// adding meanwhile; the file is replaced through a temporary file, never written in place. A
// save that fails leaves the change pending. The exit hook _flush_buffers_on_exit waits for a
// running save, then writes whatever is still pending. Nothing is saved unless `buffersave` of
// the shared game state is 1 (or unset).

#include <cstdint>
#include <optional>
#include <string>

#include "buffer/record.h"
#include "common/export.h"

namespace buffer {

inline constexpr std::int64_t SNAPSHOT_THROTTLE_MS = 15000;

// Main thread.
void _mark_buffers_dirty();
// The body of the background save: serialises and writes the list it is given.
void _save_buffers_snapshot_worker(const buffer_list& buffers_snapshot);
// The exit hook; also safe to call when no save ever ran.
void _flush_buffers_on_exit();

// The data folder's "buffers3.dat".
std::string snapshot_path();

// What the core runs at start: the load and the two repairs of the list it put in place. The
// library exports these three, as a core may link it and call them directly.
//
// The list saved in the snapshot; nothing when there is no snapshot file. Raises SnapshotError
// for a damaged one.
TARNWICK_EXPORT std::optional<buffer_list> load_buffers_snapshot();
TARNWICK_EXPORT void repair_buffer_timers();
// Every buffer first takes from its archive the lines the snapshot missed and its archive
// position (_reconcile_with_archive); a buffer still above LIVE_BUFFER_LIMIT then keeps its
// newest lines live, the older ones in the archive.
TARNWICK_EXPORT void prepare_buffers_for_fast_mode();

// A copy of every record, taken on the main thread for the background save: ids and timers are
// copied, the item texts (which never change) are shared with the live records.
buffer_list copy_buffer_list(const buffer_list& list);

}  // namespace buffer
