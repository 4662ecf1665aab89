/*
 * Takes the text, id and age out of an archive record; the age goes into the buffer's timer or
 * no-age entries under the id.
 */
#include "taken_records.h"

#include <optional>
#include <utility>

#include "core/timer.h"

namespace buffer::detail {
namespace {

// A record's id; one without gets a new id.
std::string record_id(const archive_record& record) {
  if (std::optional<std::string> id = stored_record_id(record)) return std::move(*id);
  return randomstring();
}

std::optional<core::timer> record_timer(const archive_record& created_at) {
  if (created_at.is_number()) return _timer_from_created_at(created_at.get<double>());
  // JSON booleans are not numbers to is_number(), so true is read as 1 second after the epoch
  // here.
  if (created_at.is_boolean()) return _timer_from_created_at(created_at.get<bool>() ? 1.0 : 0.0);
  if (created_at.is_string())
    return _timer_from_created_at(created_at.get_ref<const std::string&>());
  return std::nullopt;
}

}  // namespace

std::string record_text(const archive_record& record) {
  const auto text = record.find("text");
  if (text == record.end()) return {};
  return text->is_string() ? text->get<std::string>() : text->dump();
}

// Callers must list the line under the returned id, which may be newly made. A created_at that
// gives no timer, such as null, leaves the id's existing entries untouched.
std::string take_record_age(buffer& b, const archive_record& record) {
  std::string id = record_id(record);
  const auto created_at = record.find("created_at");
  if (created_at != record.end()) {
    if (std::optional<core::timer> timer = record_timer(*created_at)) {
      b.item_timers[id] = *timer;
      b.item_no_age.erase(id);
    }
  } else {
    b.item_timers.erase(id);
    b.item_no_age.insert(id);
  }
  return id;
}

}  // namespace buffer::detail
