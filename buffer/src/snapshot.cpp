#include "buffer/snapshot.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_set>

#include "buffer/archive.h"
#include "buffer/errors.h"
#include "buffer/reconcile.h"
#include "buffer/snapshot_format.h"
#include "buffer/testing.h"
#include "common/absorb.h"
#include "common/file.h"
#include "core/data_folder.h"
#include "core/errors.h"
#include "core/globals.h"
#include "file_io.h"
#include "module_state.h"

namespace buffer {
namespace detail {

ModuleState& module_state() {
  // Never destroyed: the exit hook reads it, and static destruction may already have begun.
  static ModuleState* state = new ModuleState();
  return *state;
}

void join_save_thread() {
  ModuleState& state = module_state();
  if (state.save_thread.joinable()) state.save_thread.join();
}

}  // namespace detail

namespace {

bool saving_enabled() { return core::globals().buffersave.value_or(1) == 1; }

void write_snapshot(const std::string& path, std::string_view bytes) {
  detail::replace_file(path, bytes);
}

// The id of a record line as this module writes it, or as any JSON object holds it.
std::optional<std::string> record_id(std::string_view line) {
  if (const std::optional<std::string_view> id = written_record_id(line)) return std::string(*id);
  const std::optional<archive_record> value = parse_record_line(line);
  if (!value) return std::nullopt;
  const auto id = value->find("id");
  if (id == value->end() || !id->is_string()) return std::nullopt;
  return id->get<std::string>();
}

// What fast mode needs of a record file: the ids of every record, and the newest record (the
// last one that has an id) with its creation time when it has one.
struct ArchivedIds {
  std::unordered_set<std::string> ids;
  std::optional<std::string> newest_id;
  std::optional<double> newest_created_at;
};

ArchivedIds archived_ids(const std::string& record_path) {
  ArchivedIds archived;
  const std::optional<std::string> bytes = detail::read_whole_file(record_path);
  if (!bytes) return archived;
  std::string_view newest;
  std::size_t begin = 0;
  while (begin < bytes->size()) {
    std::size_t end = bytes->find('\n', begin);
    if (end == std::string::npos) end = bytes->size();
    std::string_view line(bytes->data() + begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (auto id = record_id(line)) {
      archived.newest_id = *id;
      archived.ids.insert(std::move(*id));
      newest = line;
    }
    begin = end + 1;
  }
  const std::vector<archive_record> last = parse_record_lines(newest);
  if (!last.empty()) {
    const auto created_at = last.front().find("created_at");
    if (created_at != last.front().end() && created_at->is_number()) {
      archived.newest_created_at = created_at->get<double>();
    }
  }
  return archived;
}

// When line i of the live list was created, when its age is known.
std::optional<double> live_created_at(const buffer& b, std::size_t i, double now) {
  if (i >= b.item_ids.size()) return std::nullopt;
  const auto timer = b.item_timers.find(b.item_ids[i]);
  if (timer == b.item_timers.end() || !_is_valid_timer(timer->second)) return std::nullopt;
  return now - static_cast<double>(timer->second->elapsed()) / 1000.0;
}

// The first live line newer than the archive's newest record. The live list is in time order:
// the lines after the newest record's own line are newer; when that line is not live, the
// lines from the first one created after it; every line when the archive holds no record.
// When none of this can tell, no line counts as newer.
std::size_t first_newer_line(const buffer& b, const ArchivedIds& archived, double now) {
  if (!archived.newest_id) return 0;
  const auto found = std::find(b.item_ids.rbegin(), b.item_ids.rend(), *archived.newest_id);
  if (found != b.item_ids.rend()) return static_cast<std::size_t>(b.item_ids.rend() - found);
  if (!archived.newest_created_at) return b.items.size();
  for (std::size_t i = 0; i < b.items.size(); ++i) {
    const std::optional<double> created_at = live_created_at(b, i, now);
    if (created_at && *created_at > *archived.newest_created_at) return i;
  }
  return b.items.size();
}

// The archive record of live line i: its id (a fresh one for a line without) and, when its age
// is known, its creation time.
archive_record live_record(const buffer& b, std::size_t i, double now) {
  archive_record record;
  record["id"] = i < b.item_ids.size() ? b.item_ids[i] : randomstring();
  record["text"] = b.items[i].str();
  if (const std::optional<double> created_at = live_created_at(b, i, now)) {
    record["created_at"] = *created_at;
  }
  return record;
}

// Fast mode for one buffer above the live limit: its oldest lines leave memory only when they
// are in the archive. Live lines newer than the archive's newest record that it does not hold
// yet are appended to it first, or a later trim would drop them from memory with no copy on
// disk. Older lines it lacks stay out of it: after newer records they would break its time
// order, and paging would show live lines again. Like the lines it holds, the trim may drop
// them.
void move_overflow_to_archive(buffer& b) {
  b.no_older_messages = false;
  const std::string record_path = _archive_path(b.name);
  const double now = static_cast<double>(core::unix_ms()) / 1000.0;
  std::size_t archived_prefix = 0;
  if (!detail::path_exists(record_path)) {
    std::vector<archive_record> records;
    records.reserve(b.items.size());
    for (std::size_t i = 0; i < b.items.size(); ++i) records.push_back(live_record(b, i, now));
    if (_write_archive_records(b.name, records)) {
      archived_prefix = b.items.size();
      // The old index, if one was left, describes another file.
      _rebuild_archive_index(b.name);
    }
  } else {
    const ArchivedIds archived = archived_ids(record_path);
    const std::size_t first_newer = first_newer_line(b, archived, now);
    const auto may_leave_memory = [&](std::size_t i) {
      return i < first_newer || (i < b.item_ids.size() && archived.ids.count(b.item_ids[i]));
    };
    std::vector<archive_record> missing;
    for (std::size_t i = 0; i < b.items.size(); ++i) {
      if (!may_leave_memory(i)) missing.push_back(live_record(b, i, now));
    }
    if (missing.empty() ||
        (_append_archive_records(b.name, missing) && _rebuild_archive_index(b.name))) {
      archived_prefix = b.items.size();
    } else {
      while (archived_prefix < b.items.size() && may_leave_memory(archived_prefix)) {
        ++archived_prefix;
      }
    }
  }
  _ensure_archive_index(b.name);
  const std::int64_t count = _archive_record_count(b.name).value_or(0);

  const std::size_t overflow = b.items.size() - LIVE_BUFFER_LIMIT;
  if (archived_prefix >= overflow) {
    _trim_live_buffer(b);
  } else if (archived_prefix > 0) {
    const auto cut = static_cast<std::ptrdiff_t>(archived_prefix);
    const std::vector<std::string> removed(b.item_ids.begin(), b.item_ids.begin() + cut);
    b.items.erase(b.items.begin(), b.items.begin() + cut);
    b.item_ids.erase(b.item_ids.begin(), b.item_ids.begin() + cut);
    for (const std::string& id : removed) {
      if (std::find(b.item_ids.begin(), b.item_ids.end(), id) == b.item_ids.end()) {
        b.item_timers.erase(id);
        b.item_no_age.erase(id);
      }
    }
    _restore_buffer_focus(b, 0);
  }
  // Found by the lines' ids, so live lines the archive lacks do not shift it; else counted back
  // from the archive's end.
  b.archive_loaded_end = archive_position_of_live_lines(b).value_or(
      std::max<std::int64_t>(count - static_cast<std::int64_t>(b.items.size()), 0));
}

// Serialises and writes the list; runs on the save thread.
void save_snapshot(const buffer_list& list) {
  detail::ModuleState& state = detail::module_state();
  try {
    // Not saved, a snapshot too large for memory included: the change stays pending for the
    // next save or the exit flush.
    common::absorb<std::exception, std::bad_alloc>(
        [&] {
          const auto started = std::chrono::steady_clock::now();
          const std::string bytes = encode_buffers_snapshot(list);
          const std::chrono::duration<double, std::milli> took =
              std::chrono::steady_clock::now() - started;
          _log_buffer_spike("_mark_buffers_dirty.serialise", took.count());
          std::function<void()> gate;
          {
            std::lock_guard lock(state.gate_mutex);
            gate = state.write_gate;
          }
          if (gate) gate();
          write_snapshot(snapshot_path(), bytes);
        },
        [&state] { state.snapshot_dirty = true; });
  } catch (...) {
    // A programming error goes on to the thread's top; the next save still gets its turn.
    state.snapshot_dirty = true;
    state.snapshot_saving = false;
    throw;
  }
  state.snapshot_saving = false;
}

}  // namespace

void _mark_buffers_dirty() {
  if (!saving_enabled()) return;
  detail::ModuleState& state = detail::module_state();
  state.snapshot_dirty = true;
  if (state.snapshot_saving) return;
  if (state.buffer_snapshot_timer.elapsed() < SNAPSHOT_THROTTLE_MS) return;
  state.buffer_snapshot_timer.restart();
  state.snapshot_dirty = false;
  state.snapshot_saving = true;
  try {
    // The save works on its own copy: the main thread goes on changing the live records.
    buffer_list copy = copy_buffer_list(buffers());
    detail::join_save_thread();
    state.save_thread = std::thread([copy = std::move(copy)] {
      common::run_thread_body("the buffer snapshot thread", [&copy] { save_snapshot(copy); });
    });
  } catch (...) {
    // No save runs after all; leave the change pending instead of a save that never ends.
    state.snapshot_saving = false;
    state.snapshot_dirty = true;
    throw;
  }
}

void _save_buffers_snapshot_worker(const buffer_list& buffers_snapshot) {
  save_snapshot(buffers_snapshot);
}

void _flush_buffers_on_exit() {
  detail::ModuleState& state = detail::module_state();
  // A save still running is waited for; what changed meanwhile is written after it.
  detail::join_save_thread();
  if (!state.snapshot_dirty || state.snapshot_saving) return;
  if (!saving_enabled()) return;
  // Nothing more can be done at process end, for a snapshot too large for memory neither; a
  // programming error goes on to the exit hooks, which report it.
  common::absorb<std::exception, std::bad_alloc>([&state] {
    write_snapshot(snapshot_path(), encode_buffers_snapshot(buffers()));
    state.snapshot_dirty = false;
  });
}

void repair_buffer_timers() {
  for (const auto& entry : buffers()) {
    buffer& b = buffer_of(*entry);
    _ensure_buffer_focus_state(b);
    const std::deque<std::string> ids = b.item_ids;
    for (const std::string& id : ids) {
      if (b.item_no_age.count(id)) {
        b.item_timers.erase(id);
        continue;
      }
      const auto found = b.item_timers.find(id);
      if (found == b.item_timers.end() || !_is_valid_timer(found->second)) {
        b.item_timers[id] = core::timer();
      }
    }
  }
}

void prepare_buffers_for_fast_mode() {
  for (const auto& entry : buffers()) {
    buffer& b = buffer_of(*entry);
    _ensure_buffer_focus_state(b);
    // The archive may hold lines the snapshot missed: the game ended before its next save. An
    // archive that cannot be read leaves the buffer as restored, and the steps below still run.
    common::absorb<std::runtime_error, core::ServiceMissing>([&] { _reconcile_with_archive(b); });
    try {
      if (b.items.size() <= LIVE_BUFFER_LIMIT) continue;
      move_overflow_to_archive(b);
    } catch (const std::runtime_error&) {
      // This buffer keeps what was done; the others still get their turn.
    } catch (const core::ServiceMissing&) {
      // So too without the core's folder or file service.
    }
  }
}

std::string snapshot_path() {
  const std::string data = core::DIRECTORY_TARNWICK_APPDATA();
  if (data.empty()) throw SnapshotError("the per-user data folder is not set");
  return data + "/" + std::string(SNAPSHOT_FILE_NAME);
}

std::optional<buffer_list> load_buffers_snapshot() {
  const std::string path = snapshot_path();
  if (!detail::path_exists(path)) return std::nullopt;
  // A FIFO or a device there would block the read, or never end it.
  if (!common::is_regular_file(path)) throw SnapshotError(path + " is not a regular file");
  const std::optional<std::string> bytes = detail::read_whole_file(path);
  if (!bytes) throw SnapshotError("cannot read " + path);
  return decode_buffers_snapshot(*bytes);
}

buffer_list copy_buffer_list(const buffer_list& list) {
  buffer_list copy;
  copy.reserve(list.size());
  for (const auto& entry : list) copy.push_back(std::make_shared<buffer>(buffer_of(*entry)));
  return copy;
}

namespace detail {

void reset_module_state() {
  ModuleState& state = module_state();
  join_save_thread();
  state.snapshot_dirty = false;
  state.snapshot_saving = false;
  state.buffer_snapshot_timer.restart();
  state.older_buffer_load_timer.restart();
}

}  // namespace detail

namespace testing {

void reset_module_state() { detail::reset_module_state(); }

void set_snapshot_write_gate(std::function<void()> gate) {
  detail::ModuleState& state = detail::module_state();
  std::lock_guard lock(state.gate_mutex);
  state.write_gate = std::move(gate);
}

void wait_for_save() { detail::join_save_thread(); }

bool snapshot_saving() { return detail::module_state().snapshot_saving; }
bool snapshot_dirty() { return detail::module_state().snapshot_dirty; }

}  // namespace testing
}  // namespace buffer
