#pragma once
// Adding a message line: the game core hands every new line to add_buffer_item with the name of
// its buffer. The named buffer and the buffer "all" each store it with an id and an age timer
// of their own, append it to their archive and trim their live list; the focus stays on its
// item; the line is spoken unless its buffer is muted ("all" never speaks); the snapshot is
// marked changed. With `bufferlog` 1 the line also goes to the plain log "log.txt" in the
// working folder. Main thread.
//
// Text that is not valid UTF-8 is repaired once, here (U+FFFD), so memory, archive and snapshot
// hold the same line. Neither the plain log nor speech can lose the line: a failing log is
// ignored, and a failure of speech is passed on only after every buffer got the line and the
// snapshot was marked.

#include <string>

namespace buffer {

inline constexpr const char* PLAIN_LOG_PATH = "log.txt";

void add_buffer_item(const std::string& buffername, const std::string& item,
                     const std::string& snd = "");
void _add_buffer_item_impl(const std::string& buffername, const std::string& item,
                           const std::string& snd = "");

}  // namespace buffer
