/*
 * Puts one new line of text into the live buffers, the archive and speech. add_buffer_item only
 * times the work; _add_buffer_item_impl cleans the text once, then gives it to the buffer with the
 * given name and to "all". In each of them the item gets a fresh id, shared by its timer and its
 * archive record, before trimming and focus are handled. A speech failure is held back until both
 * buffers are done.
 */
#include "buffer/add.h"

#include <chrono>
#include <exception>

#include "buffer/archive.h"
#include "buffer/record.h"
#include "buffer/snapshot.h"
#include "common/spike_log.h"
#include "core/globals.h"
#include "core/speech.h"
#include "file_io.h"

namespace buffer {
namespace {

void write_plain_log(const std::string& buffername, const std::string& item) {
  std::string line =
      "the message has been added as in " + buffername + " buffer, the text is: " + item;
  line += common::TEXT_LINE_END;
  detail::FileHandle log = detail::open_for_appending(PLAIN_LOG_PATH);
  // The plain log is optional: a folder that cannot take it must not cost the message.
  if (log.valid()) detail::write_all(log.get(), line);
}

}  // namespace

void add_buffer_item(const std::string& buffername, const std::string& item,
                     const std::string& snd) {
  const auto started = std::chrono::steady_clock::now();
  // Called on the normal and the throwing path, so failed adds are timed too.
  auto log_duration = [&] {
    const std::chrono::duration<double, std::milli> took =
        std::chrono::steady_clock::now() - started;
    _log_buffer_spike("add_buffer_item." + buffername, took.count());
  };
  try {
    _add_buffer_item_impl(buffername, item, snd);
  } catch (...) {
    log_duration();
    throw;
  }
  log_duration();
}

void _add_buffer_item_impl(const std::string& buffername, const std::string& raw_item,
                           const std::string& /*snd*/) {
  const std::string item = sanitize_text(raw_item);
  if (core::globals().bufferlog == 1) write_plain_log(buffername, item);

  // Both buffers that take the line hold the one immutable text.
  const item_text line(item);
  std::exception_ptr speech_failure;
  const std::size_t count = buffers().size();
  // The count is taken once, so buffers appended during the loop are not visited; the second test
  // stops the index running past a list that shrank.
  for (std::size_t i = 0; i < count && i < buffers().size(); ++i) {
    // A copy of the shared pointer keeps the record alive while b is in use, even if the list
    // changes.
    const std::shared_ptr<core::BufferRecord> handled = buffers()[i];
    buffer& b = buffer_of(*handled);
    if (b.name != buffername && b.name != "all") continue;
    _ensure_buffer_focus_state(b);
    // Must be read before push_back. The first item of an empty buffer takes the focus at 0; later
    // ones go through the restore with the current pos.
    const bool had_items = !b.items.empty();
    const std::string id = randomstring(10);
    b.items.push_back(line);
    b.item_ids.push_back(id);
    b.item_timers[id] = core::timer();
    b.item_no_age.erase(id);
    b.no_older_messages = false;
    _archive_buffer_item(b.name, item, id);
    _trim_live_buffer(b);
    if (!had_items) {
      _set_buffer_focus_to_pos(b, 0);
    } else {
      _restore_buffer_focus(b, b.pos);
    }
    // "all" stays silent, since the named buffer already speaks the line. A line added directly to
    // "all" is therefore not spoken.
    if (b.name != "all" && !b.muted) {
      // Speech must not cost the line its place in "all" or in the snapshot.
      try {
        core::speak(item);
      } catch (...) {
        if (!speech_failure) speech_failure = std::current_exception();
      }
    }
  }
  // Comes before the rethrow, so the change is marked even when speech failed.
  _mark_buffers_dirty();
  if (speech_failure) std::rethrow_exception(speech_failure);
}

}  // namespace buffer
