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
#include "taken_records.h"

namespace buffer {
namespace {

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
    new_ids.push_back(detail::take_record_age(b, record));
    new_items.push_back(detail::record_text(record));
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
