// A start of the game after it ended: the snapshot, record file and index that one input makes
// (buffer_restore_scenario.h) go into a fresh data folder, the buffers are restored as the core
// restores them, the buffer is read from its newest line up through every older page, and one
// more line is added. Checked, besides crashes and escaping exceptions:
//  - the archive position stays within the archive's records wherever it is set;
//  - each generated line is read at most once, and, where the input says which lines the
//    restore must show, each of those exactly once and newest first;
//  - the added line is the buffer's newest and the archive's last record;
//  - reading the archive back, as the restore does, takes no more bytes than a linear reading.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "buffer/add.h"
#include "buffer/archive.h"
#include "buffer/archive_scan.h"
#include "buffer/errors.h"
#include "buffer/paging.h"
#include "buffer/record.h"
#include "buffer/snapshot.h"
#include "buffer/testing.h"
#include "buffer_restore_scenario.h"
#include "core/globals.h"
#include "core/testing/fake_core.h"
#include "disk_data_folder.h"

namespace {

namespace fs = std::filesystem;
using restore_fuzz::Checks;
using restore_fuzz::Scenario;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "buffer_restore_fuzz: %s\n", what.c_str());
  __builtin_trap();
}

void write(const std::string& path, const std::string& bytes) {
  if (!fuzz_disk::write_file(path, bytes)) fail("cannot write the input's files");
}

// A position the restore set lies within the records of the buffer's archive. A position the
// snapshot already held past them says nothing of the restore, so its buffer is left out.
void check_position(const buffer::buffer& b, std::int64_t saved) {
  if (b.archive_loaded_end == -1) return;
  const std::int64_t count = buffer::_archive_record_count(b.name).value_or(0);
  if (saved > count) return;
  if (b.archive_loaded_end < 0 || b.archive_loaded_end > count) {
    fail("archive position " + std::to_string(b.archive_loaded_end) + " outside the " +
         std::to_string(count) + " records");
  }
}

// The texts the player hears going up from the newest line: each step moves the focus one line
// older, and on the oldest line asks for an older page.
std::vector<std::string> read_up(buffer::buffer& b, std::int64_t saved,
                                 core::testing::ManualClock& clock) {
  std::vector<std::string> heard;
  const auto focus_newest = [&] {
    buffer::_set_buffer_focus_to_pos(b, static_cast<std::int64_t>(b.items.size()) - 1);
    heard.push_back(b.items[static_cast<std::size_t>(b.pos)].str());
  };
  if (!b.items.empty()) focus_newest();
  // Every page that loads moves the position back by at least one record.
  for (std::int64_t loads = 0;;) {
    if (b.pos > 0) {
      buffer::_set_buffer_focus_to_pos(b, b.pos - 1);
      heard.push_back(b.items[static_cast<std::size_t>(b.pos)].str());
      continue;
    }
    if (b.no_older_messages) break;
    if (++loads > buffer::_archive_record_count(b.name).value_or(0) + 2) {
      fail("paging never reaches the oldest record");
    }
    const bool was_empty = b.items.empty();
    clock.advance(buffer::OLDER_LOAD_THROTTLE_MS);
    buffer::load_older_buffer_items();
    check_position(b, saved);
    // A page into an empty buffer takes the focus to its oldest line; go on from its newest.
    if (was_empty && !b.items.empty()) focus_newest();
  }
  return heard;
}

void check_reading(const Scenario& s, const std::vector<std::string>& heard) {
  if (s.checks == Checks::range) return;
  std::vector<int> times(s.expected.size());
  std::size_t previous = s.expected.size();
  for (const std::string& text : heard) {
    const auto found = s.line_of_text.find(text);
    if (found == s.line_of_text.end()) continue;
    const std::size_t line = found->second;
    if (++times[line] > 1) fail("line " + std::to_string(line) + " read twice");
    if (s.checks == Checks::exactly_once && line > previous) {
      fail("line " + std::to_string(line) + " read after line " + std::to_string(previous));
    }
    previous = line;
  }
  if (s.checks != Checks::exactly_once) return;
  for (std::size_t line = 0; line < s.expected.size(); ++line) {
    if (s.expected[line] && times[line] == 0) fail("line " + std::to_string(line) + " never read");
  }
}

void check_added(const buffer::buffer& b, const std::string& text) {
  if (b.items.empty() || b.items.back().str() != text) fail("the added line is not the newest");
  const buffer::archive_page page = buffer::_read_archive_page(b.name, INT64_MAX, 1);
  const bool found = page.records.size() == 1 && !b.item_ids.empty() &&
                     buffer::stored_record_id(page.records.front()) == b.item_ids.back() &&
                     page.records.front().contains("text") && page.records.front()["text"] == text;
  if (!found) fail("the added line is not the archive's last record");
}

// The archive read back from its end as the restore reads it: the bytes it takes stay within
// the index, twice the records and a byte per entry (plus a little), whatever the index holds.
// The index is left as the input made it, so that the restore still meets a missing or
// damaged index itself.
void check_reading_cost(const Scenario& s) {
  buffer::_ensure_archive_index(s.name);
  std::error_code missing;
  const std::uintmax_t index_size = fs::file_size(buffer::_archive_index_path(s.name), missing);
  const auto index_bytes = missing ? std::int64_t{0} : static_cast<std::int64_t>(index_size);
  const auto record_bytes = static_cast<std::int64_t>(s.records.size());
  buffer::archive_reader_backwards reader(s.name);
  while (reader.next()) {
  }
  const std::int64_t bound = index_bytes + 2 * record_bytes + reader.total() + 64;
  if (reader.bytes_read() > bound) {
    fail("reading the archive back took " + std::to_string(reader.bytes_read()) +
         " bytes, more than the " + std::to_string(bound) + " of a linear reading (records " +
         std::to_string(record_bytes) + " bytes, index " + std::to_string(index_bytes) + " bytes)");
  }
  if (s.index) {
    write(buffer::_archive_index_path(s.name), *s.index);
  } else {
    fs::remove(buffer::_archive_index_path(s.name));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz_disk::DataFolder folder("tarnwick_restore_fuzz_");
  const fs::path& root = folder.fresh();
  core::testing::FakeCore core;
  const fuzz_disk::DiskServices services(root);
  buffer::testing::reset_module_state();
  core::Globals& state = core::globals();
  state.buffersave = 0;  // no background save: the snapshot on disk is the input's
  state.bufferwrap = 0;

  const Scenario s =
      restore_fuzz::make_scenario(std::string_view(reinterpret_cast<const char*>(data), size));
  write(buffer::snapshot_path(), s.snapshot);
  write(buffer::_archive_path(s.name), s.records);
  if (s.index) write(buffer::_archive_index_path(s.name), *s.index);
  check_reading_cost(s);
  // The wall clock moved while the game was closed.
  core.clock().advance_wall_clock(s.clock_shift_ms);

  // As the core restores: a damaged snapshot is refused, and nothing else may escape.
  try {
    std::optional<buffer::buffer_list> saved = buffer::load_buffers_snapshot();
    if (!saved) fail("the snapshot was not found");
    state.buffers = std::move(*saved);
  } catch (const buffer::SnapshotError&) {
    return 0;
  }
  std::vector<std::int64_t> saved_positions;
  for (const auto& entry : buffer::buffers()) {
    saved_positions.push_back(buffer::buffer_of(*entry).archive_loaded_end);
  }
  buffer::repair_buffer_timers();
  buffer::prepare_buffers_for_fast_mode();
  for (std::size_t i = 0; i < buffer::buffers().size(); ++i) {
    check_position(buffer::buffer_of(*buffer::buffers()[i]), saved_positions[i]);
  }

  const std::int64_t at = buffer::find_buffer(s.name);
  if (at < 0) return 0;
  state.bufferpos = at;
  buffer::buffer& b = buffer::buffer_of(*buffer::buffers()[static_cast<std::size_t>(at)]);
  const std::int64_t saved = saved_positions[static_cast<std::size_t>(at)];
  check_reading(s, read_up(b, saved, core.clock()));

  buffer::add_buffer_item(s.name, s.next_text);
  // The add's trim moves the position by lines, not records: only where the index and the list
  // are the archive's own does it stay within the records.
  if (s.checks != Checks::range) {
    for (std::size_t i = 0; i < buffer::buffers().size(); ++i) {
      check_position(buffer::buffer_of(*buffer::buffers()[i]), saved_positions[i]);
    }
  }
  if (!s.raw) check_added(b, s.next_text);
  return 0;
}
