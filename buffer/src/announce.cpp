/*
 * Builds the spoken text for buffers and items, and turns a position in a list into a sound's
 * place, pan or pitch. For an item, the age from its timer becomes English text first, and is
 * translated only when the language is not "en". The progress functions scale current against max
 * in floating point and then play the sound.
 */
#include "announce.h"

#include <cmath>
#include <exception>

#include "core/globals.h"
#include "core/sound.h"
#include "core/speech.h"
#include "translation/duration.h"
#include "translation/translate.h"

namespace buffer {
namespace {

bool english() { return core::globals().lang.get() == "en"; }

// Division rounding towards minus infinity, with a remainder between 0 and the divisor - 1.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  // C++ division truncates towards zero, so an inexact quotient with operands of unlike sign is
  // one too high: -1 / 1000 gives 0 and is lowered to -1.
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
// Built on floor_div so that the two agree: floor_mod(-1, 60) is -1 - (-1 * 60) = 59.
std::int64_t floor_mod(std::int64_t a, std::int64_t b) { return a - floor_div(a, b) * b; }

void add_part(std::vector<std::string>& parts, std::int64_t count, const char* one,
              const char* many) {
  parts.push_back(std::to_string(count) + " " + plural(count, one, many));
}

}  // namespace

buffer& focused_buffer() { return buffer_of(*at_index(buffers(), core::globals().bufferpos)); }

std::string plural(std::int64_t n, const std::string& singular, const std::string& plural_form) {
  return n == 1 ? singular : plural_form;
}

std::string ms_to_readable_time(double milliseconds) {
  // Ages come from timers; anything outside the range of whole milliseconds counts as none.
  if (!std::isfinite(milliseconds) || std::fabs(milliseconds) > 9e15) return "Just now";
  const auto ms = static_cast<std::int64_t>(std::floor(milliseconds));
  // Each unit is the whole count of that unit, reduced by the next larger one. 3723000 ms is 3723
  // seconds, 62 minutes and 1 hour, which leaves 3 seconds, 2 minutes and 1 hour.
  const std::int64_t seconds = floor_mod(floor_div(ms, 1000), 60);
  const std::int64_t minutes = floor_mod(floor_div(ms, 60000), 60);
  const std::int64_t hours = floor_mod(floor_div(ms, 3600000), 24);
  std::int64_t days = floor_div(ms, 86400000);
  if (days == 0 && hours == 0 && minutes == 0 && seconds == 0) return "Just now";
  std::vector<std::string> parts;
  // Years count as 365 days and months as 30, each taken from what the larger unit left. 400 days
  // leave 35 after the year and 5 after the month: "1 year, 1 month, 5 days". Units that come to
  // zero are left out.
  if (days >= 365) {
    add_part(parts, floor_div(days, 365), "year", "years");
    days = floor_mod(days, 365);
  }
  if (days >= 30) {
    add_part(parts, floor_div(days, 30), "month", "months");
    days = floor_mod(days, 30);
  }
  if (days >= 7) {
    add_part(parts, floor_div(days, 7), "week", "weeks");
    days = floor_mod(days, 7);
  }
  if (days > 0) add_part(parts, days, "day", "days");
  if (hours > 0) add_part(parts, hours, "hour", "hours");
  if (minutes > 0) add_part(parts, minutes, "minute", "minutes");
  if (seconds > 0) add_part(parts, seconds, "second", "seconds");
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += ", ";
    text += parts[i];
  }
  return text;
}

// Looks up the item's timer and words its elapsed time. The result is always English and ends with
// a full stop, which callers rely on when they translate it.
std::string _buffer_item_age_text(buffer& b, const std::string& itemid) {
  const auto found = b.item_timers.find(itemid);
  if (found != b.item_timers.end() && _is_valid_timer(found->second)) {
    const std::string readable = ms_to_readable_time(static_cast<double>(found->second->elapsed()));
    // Compares with the exact text ms_to_readable_time returns, so the two must change together;
    // otherwise "ago" would follow "Just now".
    return readable == "Just now" ? "Just now." : readable + " ago.";
  }
  // Stores the new timer under the id, so later calls measure the age from this moment.
  b.item_timers[itemid] = core::timer();
  return "Just now.";
}

void _speak_current_buffer_item(buffer& b, const std::string& separator) {
  const std::optional<current_item> current = _get_buffer_current_item(b);
  if (!current) return;
  // Has to come before _buffer_item_age_text, which would create the missing timer and report
  // "Just now." for an item of unknown age.
  if (!b.item_timers.count(current->id)) {
    core::speak(current->item);
    return;
  }
  const std::string age = _buffer_item_age_text(b, current->id);
  if (!english()) {
    // The suffix given here must match the " ago." that _buffer_item_age_text appends. The flag
    // marks the joined text as translated already.
    core::speak(translation::translate(current->item) + separator +
                    translation::translate_duration_suffix(age, " ago."),
                {.pretranslated = true});
    return;
  }
  core::speak(current->item + separator + age);
}

// Speaks the name and then the item count, such as "all. 12", or "all. Empty." when there are no
// items. With no buffers at all, focused_buffer throws IndexOutOfRange.
void speakfocusedbuffer() {
  buffer& b = focused_buffer();
  const bool translated = !english();
  std::string text = translated ? translation::translate(b.name) : b.name;
  text += ". ";
  if (!b.items.empty()) {
    text += std::to_string(b.items.size());
  } else {
    text += translated ? translation::translate("Empty.") : std::string("Empty.");
  }
  core::speak(text, {.pretranslated = translated});
}

void progress_pitch_and_pan(core::SoundObject& handle, std::int64_t current, std::int64_t max,
                            bool /*change_pitch*/) {
  if (core::SoundPlayer* player = handle.player(); player != nullptr && player->playing()) {
    handle.stop();
  }
  if (core::SoundPlayer* player = handle.player(); player != nullptr) {
    player->set_alhrtf(true);
    if (max == 0) throw ZeroDivisionError("float division by zero");
    // Maps 0 to max onto x from -10 to 10, with the middle at 0: 25 of 100 gives (50 - 100) / 10 =
    // -5.
    const double x = ((static_cast<double>(current) * 200) / static_cast<double>(max) - 100) / 10;
    handle.set_3dposition(x, 10, 0);
    player->set_rolloff(0.1);
  }
  handle.play();
}

void progress_pan(core::SoundObject& handle, std::int64_t current, std::int64_t max) {
  if (max == 0) throw ZeroDivisionError("float division by zero");
  // The pan runs from -100 at 0 to 100 at max; 25 of 100 gives -50.
  handle.set_pan((static_cast<double>(current) * 200) / static_cast<double>(max) - 100);
  handle.play();
}

void progress_pitch(core::SoundObject& handle, std::int64_t current, std::int64_t max) {
  if (max == 0) throw ZeroDivisionError("float division by zero");
  // No offset here, so the pitch runs from 0 to 200 and is 100 halfway; 25 of 100 gives 50.
  handle.set_pitch((static_cast<double>(current) * 200) / static_cast<double>(max));
  handle.play();
}

}  // namespace buffer
