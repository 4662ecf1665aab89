#pragma once
// What the buffers say about a buffer or an item, and the feedback sound that tells by ear where
// the focus lies in a list. Main thread.
//
// An item is spoken with its age ("hello, 5 minutes, 3 seconds ago."); in a language other than
// "en" the item and the age are translated here and handed to speech as already translated.

#include <cstdint>
#include <string>
#include <vector>

#include "buffer/errors.h"
#include "buffer/record.h"

namespace core {
class SoundObject;
}

namespace buffer {

void _speak_current_buffer_item(buffer& b, const std::string& separator = ", ");
// Never fails: a missing or unusable timer gives "Just now." and a fresh timer.
std::string _buffer_item_age_text(buffer& b, const std::string& itemid);
void speakfocusedbuffer();

// Whole milliseconds (rounded down) as years, months, weeks, days, hours, minutes and seconds,
// joined with ", "; "Just now" below one second.
std::string ms_to_readable_time(double milliseconds);
std::string plural(std::int64_t n, const std::string& singular, const std::string& plural);

// Stops the sound when it plays, places it at x = ((current * 200) / max - 100) / 10, y 10,
// z 0 with head-related rendering and roll-off 0.1, and plays it. A sound without a player is
// only played. Raises ZeroDivisionError for max 0 when the sound has a player.
void progress_pitch_and_pan(core::SoundObject& handle, std::int64_t current, std::int64_t max,
                            bool change_pitch = true);
void progress_pan(core::SoundObject& handle, std::int64_t current, std::int64_t max);
void progress_pitch(core::SoundObject& handle, std::int64_t current, std::int64_t max);

// The element at a position counted as a Python list does: a negative index counts from the
// end; outside the list raises IndexOutOfRange.
template <typename List>
auto& at_index(List& list, std::int64_t index) {
  const auto size = static_cast<std::int64_t>(list.size());
  if (index < 0) index += size;
  if (index < 0 || index >= size) throw IndexOutOfRange("list index out of range");
  return list[static_cast<std::size_t>(index)];
}

// buffers()[bufferpos] with the rule above.
buffer& focused_buffer();

}  // namespace buffer
