/*
 * Turns each browsing command into a position change followed by an announcement. The buffer
 * commands write the shared bufferpos and end in announce_buffer; the item commands change the
 * focused buffer through _set_buffer_focus_to_pos and end in announce_item. The position must be
 * set first, because both announcers read it back.
 */
#include "navigation.h"

#include "announce.h"
#include "buffer/paging.h"
#include "buffer/record.h"
#include "core/globals.h"
#include "core/service_slot.h"
#include "core/sound.h"

namespace buffer {
namespace {

core::SoundObject& sound(const std::shared_ptr<core::SoundObject>& handle, const char* name) {
  // By the time this throws, the command has already moved the position, but nothing has been
  // spoken.
  if (!handle) throw core::ServiceMissing(std::string("sound ") + name);
  return *handle;
}

void announce_buffer() {
  core::Globals& state = core::globals();
  const auto count = static_cast<std::int64_t>(buffers().size());
  progress_pitch_and_pan(sound(state.bpos, "bpos"), state.bufferpos, count, false);
  speakfocusedbuffer();
}

void announce_item(buffer& b, const char* separator) {
  progress_pitch_and_pan(sound(core::globals().bnext, "bnext"), b.pos,
                         static_cast<std::int64_t>(b.items.size()));
  _speak_current_buffer_item(b, separator);
}

std::int64_t buffer_count() { return static_cast<std::int64_t>(buffers().size()); }

}  // namespace

void firstbuffer() {
  core::globals().bufferpos = 0;
  announce_buffer();
}

void lastbuffer() {
  core::globals().bufferpos = buffer_count() - 1;
  announce_buffer();
}

void bufferleft() {
  std::int64_t& pos = core::globals().bufferpos;
  pos = pos <= 0 ? 0 : pos - 1;
  announce_buffer();
}

void bufferright() {
  std::int64_t& pos = core::globals().bufferpos;
  const std::int64_t count = buffer_count();
  // With 3 buffers, position 2 stays and a stale 7 is pulled back to 2; with none, the position is
  // left alone.
  if (pos >= count - 1) {
    if (count > 0) pos = count - 1;
  } else {
    pos += 1;
  }
  announce_buffer();
}

void nextbufferitem() {
  buffer& b = focused_buffer();
  const auto count = static_cast<std::int64_t>(b.items.size());
  if (b.pos < count - 1) {
    _set_buffer_focus_to_pos(b, b.pos + 1);
  } else if (core::globals().bufferwrap == 1 && count >= 1) {
    _set_buffer_focus_to_pos(b, 0);
  } else {
    return;
  }
  announce_item(b, ", ");
}

void prevbufferitem() {
  buffer& b = focused_buffer();
  const auto count = static_cast<std::int64_t>(b.items.size());
  if (b.pos > 0) {
    _set_buffer_focus_to_pos(b, b.pos - 1);
  } else if (core::globals().bufferwrap == 1 && count >= 1) {
    _set_buffer_focus_to_pos(b, count - 1);
  } else {
    // An empty buffer gets here even with wrapping on. The loader sets the focus and speaks for
    // itself, so announce_item is skipped.
    load_older_buffer_items();
    return;
  }
  announce_item(b, ". ");
}

void topbufferitem() {
  buffer& b = focused_buffer();
  if (b.items.empty()) return;
  _set_buffer_focus_to_pos(b, 0);
  announce_item(b, ". ");
}

void bottombufferitem() {
  buffer& b = focused_buffer();
  if (b.items.empty()) return;
  _set_buffer_focus_to_pos(b, static_cast<std::int64_t>(b.items.size()) - 1);
  announce_item(b, ". ");
}

}  // namespace buffer
