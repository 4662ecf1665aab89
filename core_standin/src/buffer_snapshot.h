#pragma once

namespace core_standin {

// Puts the buffer list saved in the snapshot in place of `buffers`, then repairs its timers and
// moves what is above the live limit to the archives. A damaged snapshot is left alone and the
// game starts with no buffers.
void load_buffer_snapshot();

}  // namespace core_standin
