#include "buffer/reconcile.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "buffer/archive.h"
#include "buffer/archive_format.h"
#include "buffer/archive_scan.h"
#include "core/timer.h"
#include "taken_records.h"

namespace buffer {
namespace {

struct positioned_record {
  std::int64_t position = 0;
  archive_record record;
};

// What one backward pass finds of the live lines in the archive.
struct alignment {
  std::int64_t total = 0;
  std::int64_t newest = 0;  // position of the newest record a live line carries
  std::int64_t oldest = 0;  // position of the oldest one
  // By live line: the position of the newest record carrying its id, or -1.
  std::vector<std::int64_t> positions;
  // The well-formed records newer than `newest`, newest first; no more than asked for.
  std::vector<positioned_record> newer;
};

// Each live id with the first live line that carries it: an open-addressing table over the
// live list, built at every restore without an allocation per id.
class live_ids {
 public:
  explicit live_ids(const std::deque<std::string>& ids) : ids_(ids) {
    std::size_t size = 16;
    while (size < ids.size() * 2) size *= 2;
    slots_.assign(size, EMPTY);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      std::size_t slot = slot_of(ids[i]);
      while (slots_[slot] != EMPTY && ids_[slots_[slot]] != ids[i]) slot = (slot + 1) % size;
      if (slots_[slot] == EMPTY) slots_[slot] = i;
    }
  }
  // The first live line carrying `id`.
  std::optional<std::size_t> find(std::string_view id) const {
    for (std::size_t slot = slot_of(id); slots_[slot] != EMPTY; slot = (slot + 1) % slots_.size()) {
      if (ids_[slots_[slot]] == id) return slots_[slot];
    }
    return std::nullopt;
  }

 private:
  static constexpr std::size_t EMPTY = static_cast<std::size_t>(-1);
  std::size_t slot_of(std::string_view id) const {
    return std::hash<std::string_view>{}(id) & (slots_.size() - 1);
  }
  const std::deque<std::string>& ids_;
  std::vector<std::size_t> slots_;
};

// Whether every live line came before the record: the newest live line's age says when it came.
// Nothing is known without its age or the record's creation time.
bool live_lines_older_than(const buffer& b, const archive_record& record) {
  const auto created_at = record.find("created_at");
  if (created_at == record.end() || !created_at->is_number()) return false;
  const auto timer = b.item_timers.find(b.item_ids.back());
  if (timer == b.item_timers.end() || !_is_valid_timer(timer->second)) return false;
  const std::int64_t newest_live_ms = core::unix_ms() - timer->second->elapsed();
  return created_at->get<double>() * 1000.0 > static_cast<double>(newest_live_ms);
}

// Whether the record at `position` carries `id`, as a page read gives it.
bool record_carries(const std::string& buffername, std::int64_t position, const std::string& id) {
  const archive_page page = _read_archive_page(buffername, position + 1, 1);
  return page.start == position && page.records.size() == 1 &&
         stored_record_id(page.records.front()) == id;
}

// How many of the oldest lines the trim drops once the newer records join the restored ones.
std::size_t dropped_by_trim(std::size_t restored, std::size_t newer) {
  const std::size_t listed = restored + newer;
  return listed > LIVE_BUFFER_LIMIT ? listed - LIVE_BUFFER_LIMIT : 0;
}

// The oldest restored line that stays live once take_newer_records has trimmed the list; the
// restored count when none does.
std::size_t first_line_kept(const buffer& b, const alignment& found) {
  if (found.newer.empty()) return 0;
  return std::min(dropped_by_trim(b.items.size(), found.newer.size()), b.items.size());
}

std::optional<alignment> align(const buffer& b, std::size_t keep_newer) {
  const live_ids live(b.item_ids);

  archive_reader_backwards reader(b.name);
  alignment found;
  found.total = reader.total();
  if (reader.failed() || found.total == 0) return std::nullopt;
  found.positions.assign(b.item_ids.size(), -1);

  // The records newer than every live line, down to the newest one a live line carries.
  std::size_t oldest_matched = 0;
  for (;;) {
    const std::optional<archive_reader_backwards::record_line> record = reader.next();
    if (!record) return std::nullopt;
    if (!record->line) continue;
    std::vector<archive_record> parsed;
    if (found.newer.size() < keep_newer) parsed = parse_record_lines(*record->line);
    const std::optional<std::string> id =
        parsed.empty() ? record_line_id(*record->line) : stored_record_id(parsed.front());
    const std::optional<std::size_t> line = id ? live.find(*id) : std::nullopt;
    if (line) {
      found.newest = found.oldest = record->position;
      found.positions[*line] = record->position;
      oldest_matched = *line;
      break;
    }
    if (parsed.empty()) continue;
    found.newer.push_back({record->position, std::move(parsed.front())});
    // The live list is full of newer records: whatever lies further back only counts when it
    // is newer still, so the pass ends here once every live line is known to be older.
    if (found.newer.size() == keep_newer && live_lines_older_than(b, found.newer.back().record)) {
      found.newest = found.oldest = found.newer.back().position;
      return found;
    }
  }

  // Where the live lines up to the matched one are archived in a row, as they are unless an
  // append failed, the oldest one's record lies as many records back. Only the positions a
  // restore uses are taken so, each from a record that carries its line's id: the oldest live
  // line's, and that of the oldest line the trim keeps. A line missing from the run and a record
  // no live line carries (a torn one, a foreign line) can cancel out between the two ends; the
  // record-by-record pass below then finds each position.
  const std::int64_t in_a_row = found.newest - static_cast<std::int64_t>(oldest_matched);
  if (oldest_matched > 0 && in_a_row >= 0 && record_carries(b.name, in_a_row, b.item_ids.front())) {
    const std::size_t kept = first_line_kept(b, found);
    const std::int64_t kept_at = in_a_row + static_cast<std::int64_t>(kept);
    if (kept == 0 || kept > oldest_matched || record_carries(b.name, kept_at, b.item_ids[kept])) {
      found.oldest = in_a_row;
      found.positions[0] = in_a_row;
      if (kept <= oldest_matched) found.positions[kept] = kept_at;
      return found;
    }
  }

  // Else back through the live lines' records. Until the oldest live line's record is passed, a
  // record no live line carries is stepped over: lines may be missing from the run (an append
  // that failed, or a shared archive); after it, the first such record ends the pass.
  while (const std::optional<archive_reader_backwards::record_line> record = reader.next()) {
    if (!record->line) continue;
    const std::optional<std::string> id = record_line_id(*record->line);
    if (!id) continue;
    const std::optional<std::size_t> line = live.find(*id);
    if (!line) {
      if (oldest_matched == 0) break;
      continue;
    }
    found.oldest = record->position;
    if (found.positions[*line] < 0) found.positions[*line] = record->position;
    oldest_matched = std::min(oldest_matched, *line);
  }
  if (reader.failed()) return std::nullopt;
  return found;
}

// Appends the newer records, oldest first, and trims the list; the archive position of the
// oldest line kept.
std::int64_t take_newer_records(buffer& b, const alignment& found) {
  const std::size_t restored = b.items.size();
  for (auto record = found.newer.rbegin(); record != found.newer.rend(); ++record) {
    b.item_ids.push_back(detail::take_record_age(b, record->record));
    b.items.push_back(detail::record_text(record->record));
  }
  b.no_older_messages = false;
  b.ids_known_distinct = false;
  const std::size_t dropped = dropped_by_trim(restored, found.newer.size());
  _trim_live_buffer(b);
  if (dropped == 0) return found.oldest;
  if (dropped >= restored) {
    // Every restored line left: the oldest line kept is a newer record.
    return found.newer[found.newer.size() - 1 - (dropped - restored)].position;
  }
  // The oldest restored line kept that the archive holds; without one, every record up to the
  // newest matched one is older than the lines kept.
  for (std::size_t i = dropped; i < restored; ++i) {
    if (found.positions[i] >= 0) return found.positions[i];
  }
  return found.newest + 1;
}

}  // namespace

void _reconcile_with_archive(buffer& b) {
  _ensure_buffer_focus_state(b);
  if (b.items.empty() || b.item_ids.size() != b.items.size()) return;
  _ensure_archive_index(b.name);
  const std::optional<alignment> found = align(b, LIVE_BUFFER_LIMIT);
  if (!found) return;
  const std::int64_t loaded_end =
      found->newer.empty() ? found->oldest : take_newer_records(b, *found);
  b.archive_loaded_end = std::clamp<std::int64_t>(loaded_end, 0, found->total);
  // Older records are there to page back in, whatever the snapshot said.
  if (b.archive_loaded_end > 0) b.no_older_messages = false;
}

std::optional<std::int64_t> archive_position_of_live_lines(const buffer& b) {
  if (b.items.empty() || b.item_ids.size() != b.items.size()) return std::nullopt;
  const std::optional<alignment> found = align(b, 0);
  if (!found) return std::nullopt;
  return std::clamp<std::int64_t>(found->oldest, 0, found->total);
}

}  // namespace buffer
