#include "buffer/paging.h"

#include <algorithm>
#include <exception>

#include "announce.h"
#include "buffer/archive.h"
#include "buffer/errors.h"
#include "buffer/record.h"
#include "common/absorb.h"
#include "core/errors.h"
#include "core/globals.h"
#include "core/sound.h"
#include "core/speech.h"
#include "module_state.h"

namespace buffer {
namespace {

// A record's id; one without gets a new id.
std::string record_id(const archive_record& record) {
  if (std::optional<std::string> id = stored_record_id(record)) return std::move(*id);
  return randomstring();
}

std::string record_text(const archive_record& record) {
  const auto text = record.find("text");
  if (text == record.end()) return {};
  return text->is_string() ? text->get<std::string>() : text->dump();
}

std::optional<core::timer> record_timer(const archive_record& created_at) {
  if (created_at.is_number()) return _timer_from_created_at(created_at.get<double>());
  if (created_at.is_boolean()) return _timer_from_created_at(created_at.get<bool>() ? 1.0 : 0.0);
  if (created_at.is_string())
    return _timer_from_created_at(created_at.get_ref<const std::string&>());
  return std::nullopt;
}

// The id of a record taken into the live list; its creation time becomes the line's age, and a
// record without one is marked as having none.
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

// _restore_buffer_focus with the fallback old_pos + loaded, without a search through a long
// live list where the answer is known: the first occurrence of the focused id is in the new
// page, or else at its old place when no older live line carries it.
void restore_focus_after_prepend(buffer& b, const std::vector<std::string>& new_ids,
                                 std::int64_t old_pos, std::int64_t loaded) {
  if (b.focused_item_id && b.item_ids.size() == b.items.size()) {
    const std::string& focused = *b.focused_item_id;
    const auto in_page = std::find(new_ids.begin(), new_ids.end(), focused);
    if (in_page != new_ids.end()) {
      b.pos = in_page - new_ids.begin();
      return;
    }
    const auto at = static_cast<std::size_t>(old_pos + loaded);
    if (at < b.item_ids.size() && b.item_ids[at] == focused &&
        std::find(b.item_ids.begin() + loaded, b.item_ids.begin() + static_cast<std::ptrdiff_t>(at),
                  focused) == b.item_ids.begin() + static_cast<std::ptrdiff_t>(at)) {
      b.pos = static_cast<std::int64_t>(at);
      return;
    }
  }
  _restore_buffer_focus(b, old_pos + loaded);
}

// A page ending at `end`; an archive that cannot be reached gives an empty one.
archive_page read_page(const std::string& name, std::int64_t end) {
  try {
    return _read_archive_page(name, end, ARCHIVE_LOAD_PAGE_SIZE);
  } catch (const core::FileError&) {
  } catch (const ArchiveError&) {
  }
  return {};
}

void no_older(buffer& b) {
  b.no_older_messages = true;
  _no_older_messages();
}

}  // namespace

void _play_no_older_feedback() {
  // The cue is a courtesy; the spoken text follows anyway.
  common::absorb<std::exception>([] {
    if (auto sound = core::globals().bnext) progress_pitch_and_pan(*sound, 0, 1);
  });
}

void _no_older_messages() {
  _play_no_older_feedback();
  core::speak("No older messages");
}

void _reconcile_with_archive(buffer& b) {
  _ensure_buffer_focus_state(b);
  if (b.items.empty() || b.item_ids.size() != b.items.size()) return;
  _ensure_archive_index(b.name);
  const std::int64_t total = _archive_record_count(b.name).value_or(0);
  if (total == 0) return;
  const std::optional<std::int64_t> newest =
      _find_archive_record(b.name, b.item_ids.back(), 0, total);
  if (!newest) return;

  // The oldest live line is where the live lines, as records in a row, put it, or else further
  // back. Where it is not archived, the buffer keeps the position it was saved with.
  const auto live = static_cast<std::int64_t>(b.items.size());
  const std::int64_t in_a_row = *newest - (live - 1);
  std::optional<std::int64_t> oldest =
      _find_archive_record(b.name, b.item_ids.front(), in_a_row, in_a_row + 1);
  if (!oldest) oldest = _find_archive_record(b.name, b.item_ids.front(), 0, *newest + 1);
  if (oldest) b.archive_loaded_end = *oldest;

  if (*newest + 1 >= total) return;
  const archive_page page = _read_archive_page(b.name, total, total - (*newest + 1));
  if (page.records.empty()) return;
  for (const archive_record& record : page.records) {
    b.item_ids.push_back(take_record_age(b, record));
    b.items.push_back(record_text(record));
  }
  b.no_older_messages = false;
  b.ids_known_distinct = false;
  _trim_live_buffer(b);
}

void load_older_buffer_items(bool preserve_position) {
  detail::ModuleState& state = detail::module_state();
  if (state.older_buffer_load_timer.elapsed() < OLDER_LOAD_THROTTLE_MS) return;
  buffer* found = nullptr;
  try {
    found = &focused_buffer();
  } catch (const IndexOutOfRange&) {
    return;
  }
  buffer& b = *found;
  _ensure_buffer_focus_state(b);
  state.older_buffer_load_timer.restart();
  if (b.no_older_messages) {
    _no_older_messages();
    return;
  }

  const auto old_len = static_cast<std::int64_t>(b.items.size());
  const std::int64_t old_pos = old_len == 0 ? 0 : std::clamp<std::int64_t>(b.pos, 0, old_len - 1);

  // The index is ensured before it is counted, so a phantom last entry cannot add a line twice.
  // An archive folder that cannot be made (a file in its place, no right to write) holds
  // nothing older, as a missing archive does: the game goes on.
  std::int64_t total = 0;
  try {
    _ensure_archive_index(b.name);
    total = _archive_record_count(b.name).value_or(0);
  } catch (const core::FileError&) {
  } catch (const ArchiveError&) {
  }
  if (total == 0) return no_older(b);
  // Below 0 the position is not derived yet; 0 means the oldest record is already live, even
  // when the live list holds fewer lines than the archive (broken lines were stepped over).
  if (b.archive_loaded_end < 0) {
    b.archive_loaded_end = std::max<std::int64_t>(total - old_len, 0);
  }
  if (b.archive_loaded_end == 0) return no_older(b);

  // A page whose lines are all broken is stepped over rather than ending the paging there.
  archive_page page = read_page(b.name, b.archive_loaded_end);
  while (page.records.empty() && page.start > 0 && page.start < b.archive_loaded_end) {
    b.archive_loaded_end = page.start;
    page = read_page(b.name, page.start);
  }
  if (page.records.empty()) {
    if (page.start == 0 && page.total > 0 && b.archive_loaded_end > 0) b.archive_loaded_end = 0;
    return no_older(b);
  }

  b.no_older_messages = false;
  core::speak("Loading older messages");

  std::vector<std::string> new_ids;
  std::vector<std::string> new_items;
  new_ids.reserve(page.records.size());
  new_items.reserve(page.records.size());
  for (const archive_record& record : page.records) {
    new_ids.push_back(take_record_age(b, record));
    new_items.push_back(record_text(record));
  }
  // In front of the live lists, in O(page): the lists are double-ended.
  b.items.insert(b.items.begin(), std::make_move_iterator(new_items.begin()),
                 std::make_move_iterator(new_items.end()));
  b.item_ids.insert(b.item_ids.begin(), std::make_move_iterator(new_ids.begin()),
                    std::make_move_iterator(new_ids.end()));
  b.archive_loaded_end = page.start;
  b.ids_known_distinct = false;

  const auto loaded = static_cast<std::int64_t>(page.records.size());
  if (preserve_position && old_len > 0) {
    restore_focus_after_prepend(b, new_ids, old_pos, loaded);
  } else {
    _set_buffer_focus_to_pos(b, 0);
  }
  core::speak(std::to_string(loaded) + " older messages loaded");
}

}  // namespace buffer
