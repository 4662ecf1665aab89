/*
 * Restores the message buffers at start-up. Without a saved list the current one stays as it is,
 * and only a restored list goes through the timer repair and the archiving.
 */
#include "buffer_snapshot.h"

#include <iostream>

#include "buffer/errors.h"
#include "buffer/snapshot.h"
#include "core/globals.h"

namespace core_standin {

void load_buffer_snapshot() {
  try {
    std::optional<buffer::buffer_list> saved = buffer::load_buffers_snapshot();
    if (!saved) return;
    core::globals().buffers = std::move(*saved);
  } catch (const buffer::SnapshotError& error) {
    std::cerr << "The message buffers were not restored: " << error.what() << '\n';
    return;
  }
  buffer::repair_buffer_timers();
  buffer::prepare_buffers_for_fast_mode();
}

}  // namespace core_standin
