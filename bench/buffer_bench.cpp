// Message-buffer benchmarks, in one run so the figures sit side by side:
// - _read_archive_page(end, 100) on archives of 1e3, 1e5 and 1e6 records (target: median
//   < 150 us, and 1e6 within 1.5x of 1e3);
// - the index rebuild of 1e6 records against a plain read + memchr line count of the same file
//   (counter vs_line_count, target < 5);
// - add_buffer_item to a named buffer and "all" with archives on, against the same four file
//   appends done raw with open/append/close (counter vs_raw_appends, target < 2), at 100 and at
//   3000 live items (target: within 20 % of each other);
// Rows with a side-by-side reference have a benchmark of the same arguments named with the
// suffix Reference: the page read against one open + pread of the same bytes (target <= 40x),
// the add against the four raw appends (<= 2x), the snapshot copy against copying the same
// texts as separate strings (<= 0.75x).
// - the snapshot of 20 buffers x 3000 items x 120 bytes: the main thread's copy (< 5 ms), the
//   encoding (< 30 ms), and write + rename against a raw write of the same bytes (counter
//   vs_raw_write, target < 2);
// - load_older_buffer_items on archives of 1e3 and 1e6 records behind 3,000 live lines, and on
//   1e6 after 1e5 lines were paged in (target: < 1 ms per request, 1e6_vs_1e3 < 1.5,
//   100k_vs_3k_live < 2);
// - the restore of a buffer 200 lines behind its archive (_reconcile_with_archive: the search,
//   the 200 lines taken, the trim) on 1e4 and 1e6 records (target: 1e6_vs_1e4 < 1.5, against
//   a page read of the 200 lines vs_page_read < 6); of one none of whose lines is archived,
//   which reads the whole archive (against a line count, vs_line_count < 8); of one 300,000
//   lines behind a 1e6-record archive, which reads only the newest 3,000 (against a line count,
//   vs_line_count < 0.5); and of one whose 1 MB index alternates 0 and the record file's end
//   (against the same restore on its sound 10 kB index, damaged_vs_sound < 10: linear in the
//   index's bytes, where reading every record's span made it quadratic); and of one whose 50 MB
//   record file a text editor saved with a byte-order mark in front, so that none of its
//   1,000,000 entries points at a line start, or whose index holds 1,000,000 entries all 1
//   (against a line count of the record file, vs_line_count <= 2).
// Files live under one folder in /tmp that is removed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "buffer/add.h"
#include "buffer/archive.h"
#include "buffer/paging.h"
#include "buffer/reconcile.h"
#include "buffer/record.h"
#include "buffer/snapshot.h"
#include "buffer/snapshot_format.h"
#include "buffer/testing.h"
#include "core/data_folder.h"
#include "core/globals.h"
#include "core/speech.h"
#include "core/timer.h"
#include "core_standin/data_folder.h"
#include "core_standin/files.h"

namespace {

namespace fs = std::filesystem;
namespace bf = ::buffer;
using Clock = std::chrono::steady_clock;

class SilentSpeech : public core::Speech {
 public:
  void speak(const std::string&, const core::SpeakOptions&) override {}
};

const fs::path& root() {
  static const fs::path folder = [] {
    fs::path path = fs::temp_directory_path() / ("buffer_bench_" + std::to_string(::getpid()));
    fs::remove_all(path);
    fs::create_directories(path / "data");
    core_standin::install_file_services();
    core_standin::install_directory_service();
    core::install_data_folder((path / "data").string());
    core::install_speech(std::make_shared<SilentSpeech>());
    core::globals().buffersave = 0;
    return path;
  }();
  return folder;
}

std::string message(std::int64_t i) {
  std::string text =
      "player" + std::to_string(i % 97) + " says: message number " + std::to_string(i);
  text.resize(120, '.');
  return text;
}

// An archive of `records` lines written straight to its files.
std::string make_archive(std::int64_t records) {
  root();
  const std::string name = "page" + std::to_string(records);
  static std::set<std::int64_t> made;
  if (!made.insert(records).second) return name;
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(records) * 190);
  for (std::int64_t i = 0; i < records; ++i) {
    bytes += bf::archive_record_line(bf::randomstring(), message(i), 1734000000.125 + i);
    bytes += '\n';
  }
  const std::string path = bf::_archive_path(name);
  FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
  bf::_rebuild_archive_index(name);
  return name;
}

void BM_ReadArchivePage(benchmark::State& state) {
  const std::int64_t records = state.range(0);
  const std::string name = make_archive(records);
  std::int64_t end = records;
  for (auto _ : state) {
    auto page = bf::_read_archive_page(name, end, bf::ARCHIVE_LOAD_PAGE_SIZE);
    benchmark::DoNotOptimize(page);
    end = page.start > 0 ? page.start : records;
  }
}
BENCHMARK(BM_ReadArchivePage)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same page's bytes as one open and pread, found from the index by the same two entries.
void BM_ReadArchivePageReference(benchmark::State& state) {
  const std::int64_t records = state.range(0);
  const std::string name = make_archive(records);
  const std::string records_path = bf::_archive_path(name);
  const std::string index_path = bf::_archive_index_path(name);
  const auto offset_of = [](int fd, std::int64_t entry) {
    char text[bf::ARCHIVE_INDEX_ENTRY_WIDTH];
    benchmark::DoNotOptimize(
        ::pread(fd, text, sizeof text, static_cast<off_t>(entry * bf::ARCHIVE_INDEX_ENTRY_WIDTH)));
    return bf::parse_index_entry(std::string_view(text, sizeof text)).value_or(0);
  };
  const int index = ::open(index_path.c_str(), O_RDONLY);
  const std::int64_t file_size = static_cast<std::int64_t>(fs::file_size(records_path));
  std::int64_t end = records;
  std::string bytes;
  for (auto _ : state) {
    const std::int64_t start = std::max<std::int64_t>(end - bf::ARCHIVE_LOAD_PAGE_SIZE, 0);
    const std::int64_t from = offset_of(index, start);
    const std::int64_t to = end < records ? offset_of(index, end) : file_size;
    const int fd = ::open(records_path.c_str(), O_RDONLY);
    bytes.resize(static_cast<std::size_t>(to - from));
    benchmark::DoNotOptimize(::pread(fd, bytes.data(), bytes.size(), static_cast<off_t>(from)));
    ::close(fd);
    benchmark::DoNotOptimize(bytes);
    end = start > 0 ? start : records;
  }
  ::close(index);
}
BENCHMARK(BM_ReadArchivePageReference)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::int64_t count_lines(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  std::vector<char> chunk(1 << 20);
  std::int64_t lines = 0;
  for (ssize_t got; (got = ::read(fd, chunk.data(), chunk.size())) > 0;) {
    const char* p = chunk.data();
    const char* end = p + got;
    while ((p = static_cast<const char*>(
                std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr) {
      ++lines;
      ++p;
    }
  }
  ::close(fd);
  return lines;
}

void BM_RebuildIndex(benchmark::State& state) {
  const std::string name = make_archive(1'000'000);
  const std::string path = bf::_archive_path(name);
  double ours = 0;
  double plain = 0;
  for (auto _ : state) {
    auto started = Clock::now();
    benchmark::DoNotOptimize(bf::_rebuild_archive_index(name));
    ours += std::chrono::duration<double>(Clock::now() - started).count();
    started = Clock::now();
    benchmark::DoNotOptimize(count_lines(path));
    plain += std::chrono::duration<double>(Clock::now() - started).count();
  }
  state.counters["line_count_ms"] = plain * 1000 / static_cast<double>(state.iterations());
  state.counters["vs_line_count"] = ours / plain;
}
BENCHMARK(BM_RebuildIndex)->Unit(benchmark::kMillisecond)->Iterations(5);

void append_raw(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0666);
  benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
  ::close(fd);
}

void BM_AddBufferItem(benchmark::State& state) {
  root();
  const auto live = static_cast<std::size_t>(state.range(0));
  core::globals().buffers.clear();
  bf::create_buffer("all");
  bf::create_buffer("chat " + std::to_string(live));
  const std::string name = "chat " + std::to_string(live);
  for (std::size_t i = 0; i < live; ++i)
    bf::add_buffer_item(name, message(static_cast<std::int64_t>(i)));
  // Keep the live count where it is: above the limit every add trims one line.
  const std::string raw_records = (root() / ("raw" + std::to_string(live) + ".jsonl")).string();
  const std::string raw_index = (root() / ("raw" + std::to_string(live) + ".idx")).string();
  const std::string line = bf::archive_record_line("abcdefghij", message(1), 1734000000.125) + "\n";
  const std::string entry = bf::index_entry(12345);
  double ours = 0;
  double raw = 0;
  std::int64_t i = 0;
  for (auto _ : state) {
    auto started = Clock::now();
    bf::add_buffer_item(name, message(i++));
    const double took = std::chrono::duration<double>(Clock::now() - started).count();
    // The row's time is the add alone, to be read against BM_AddBufferItemReference.
    state.SetIterationTime(took);
    ours += took;
    if (live < bf::LIVE_BUFFER_LIMIT) {
      // Hold the smaller buffers at their size.
      for (const auto& entry : bf::buffers()) {
        bf::buffer& b = bf::buffer_of(*entry);
        if (b.items.size() > live) {
          b.items.pop_front();
          b.item_timers.erase(b.item_ids.front());
          b.item_ids.pop_front();
        }
      }
    }
    started = Clock::now();
    append_raw(raw_index, entry);
    append_raw(raw_records, line);
    append_raw(raw_index, entry);
    append_raw(raw_records, line);
    raw += std::chrono::duration<double>(Clock::now() - started).count();
  }
  state.counters["raw_us"] = raw * 1e6 / static_cast<double>(state.iterations());
  state.counters["vs_raw_appends"] = ours / raw;
}
BENCHMARK(BM_AddBufferItem)
    ->Arg(100)
    ->Arg(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20000)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The four appends of one add (index and record of the named buffer and of "all"), each a raw
// open, append and close.
void BM_AddBufferItemReference(benchmark::State& state) {
  root();
  const std::string stem = (root() / ("reference" + std::to_string(state.range(0)))).string();
  const std::string line = bf::archive_record_line("abcdefghij", message(1), 1734000000.125) + "\n";
  const std::string entry = bf::index_entry(12345);
  for (auto _ : state) {
    append_raw(stem + "_named.idx", entry);
    append_raw(stem + "_named.jsonl", line);
    append_raw(stem + "_all.idx", entry);
    append_raw(stem + "_all.jsonl", line);
  }
}
BENCHMARK(BM_AddBufferItemReference)
    ->Arg(100)
    ->Arg(3000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20000)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

bf::buffer_list snapshot_list() {
  bf::buffer_list list;
  for (int b = 0; b < 20; ++b) {
    auto record = std::make_shared<bf::buffer>("buffer " + std::to_string(b));
    for (std::size_t i = 0; i < bf::LIVE_BUFFER_LIMIT; ++i) {
      const std::string id = bf::randomstring();
      record->items.push_back(message(static_cast<std::int64_t>(i)));
      record->item_ids.push_back(id);
      record->item_timers[id] = core::timer();
    }
    list.push_back(record);
  }
  return list;
}

void BM_SnapshotCopy(benchmark::State& state) {
  const bf::buffer_list list = snapshot_list();
  for (auto _ : state) benchmark::DoNotOptimize(bf::copy_buffer_list(list));
}
BENCHMARK(BM_SnapshotCopy)->Unit(benchmark::kMillisecond);

// The same texts (items and ids) copied as separate strings.
void BM_SnapshotCopyReference(benchmark::State& state) {
  const bf::buffer_list list = snapshot_list();
  for (auto _ : state) {
    std::vector<std::vector<std::string>> texts;
    texts.reserve(list.size());
    for (const auto& entry : list) {
      const bf::buffer& b = bf::buffer_of(*entry);
      std::vector<std::string>& copy = texts.emplace_back();
      copy.reserve(b.items.size() + b.item_ids.size());
      copy.insert(copy.end(), b.items.begin(), b.items.end());
      copy.insert(copy.end(), b.item_ids.begin(), b.item_ids.end());
    }
    benchmark::DoNotOptimize(texts);
  }
}
BENCHMARK(BM_SnapshotCopyReference)->Unit(benchmark::kMillisecond);

void BM_SnapshotEncode(benchmark::State& state) {
  const bf::buffer_list list = snapshot_list();
  for (auto _ : state) benchmark::DoNotOptimize(bf::encode_buffers_snapshot(list));
  state.counters["MB"] = static_cast<double>(bf::encode_buffers_snapshot(list).size()) / 1e6;
}
BENCHMARK(BM_SnapshotEncode)->Unit(benchmark::kMillisecond);

void BM_SnapshotWrite(benchmark::State& state) {
  root();
  const bf::buffer_list list = snapshot_list();
  const std::string bytes = bf::encode_buffers_snapshot(list);
  const std::string raw_path = (root() / "raw_snapshot.dat").string();
  // The write gate runs on the saving thread between the encoding and the write: from there
  // on the time is the write and the rename alone.
  Clock::time_point encoded;
  bf::testing::set_snapshot_write_gate([&encoded] { encoded = Clock::now(); });
  double ours = 0;
  double raw = 0;
  for (auto _ : state) {
    bf::_save_buffers_snapshot_worker(list);
    ours += std::chrono::duration<double>(Clock::now() - encoded).count();
    const auto started = Clock::now();
    const int fd = ::open(raw_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
    ::close(fd);
    raw += std::chrono::duration<double>(Clock::now() - started).count();
  }
  bf::testing::set_snapshot_write_gate({});
  if (fs::file_size(bf::snapshot_path()) != bytes.size())
    state.SkipWithError("snapshot not written");
  state.counters["write_rename_ms"] = ours * 1000 / static_cast<double>(state.iterations());
  state.counters["raw_write_ms"] = raw * 1000 / static_cast<double>(state.iterations());
  state.counters["vs_raw_write"] = ours / raw;
}
BENCHMARK(BM_SnapshotWrite)->Unit(benchmark::kMillisecond)->Iterations(20);

// A clock whose every reading is 100 ms after the last, so the 60 ms throttle of paging never
// holds a request back; wall-clock readings stay real.
class SteppingClock : public core::Clock {
 public:
  std::int64_t monotonic_ms() override { return now_ += 100; }
  std::int64_t unix_ms() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

 private:
  std::int64_t now_ = 0;
};

// A buffer reading older lines from the archive `name` of `records` records: `live` newer lines
// in memory, the focus on the oldest of them (where the previous-item command asks for more).
struct PagingCase {
  std::shared_ptr<bf::buffer> record;
  std::int64_t index = 0;
  std::int64_t first_end = 0;
  double seconds = 0;
};

PagingCase paging_case(std::int64_t records, std::size_t live) {
  PagingCase c;
  c.record = std::make_shared<bf::buffer>(make_archive(records));
  bf::buffer& b = *c.record;
  for (std::size_t i = 0; i < live; ++i) {
    const std::string id = bf::randomstring();
    b.items.push_back(message(static_cast<std::int64_t>(i)));
    b.item_ids.push_back(id);
    b.item_timers[id] = core::timer();
  }
  b.pos = 0;
  b.focused_item_id = b.item_ids.front();
  b.archive_loaded_end = records;
  c.index = static_cast<std::int64_t>(bf::buffers().size());
  bf::buffers().push_back(c.record);
  return c;
}

// Pages older lines into memory until the buffer holds `live` lines.
void page_in(PagingCase& c, std::size_t live) {
  core::globals().bufferpos = c.index;
  while (c.record->items.size() < live) bf::load_older_buffer_items(false);
}

// One request, timed; then the page is taken out again so every request meets the same live
// count, and the walk starts over at the newest page once the archive is used up.
void request_older(PagingCase& c) {
  bf::buffer& b = *c.record;
  core::globals().bufferpos = c.index;
  if (b.archive_loaded_end <= 0) b.archive_loaded_end = c.first_end;
  const std::size_t before = b.items.size();
  const auto started = Clock::now();
  bf::load_older_buffer_items(true);
  c.seconds += std::chrono::duration<double>(Clock::now() - started).count();
  while (b.items.size() > before) {
    b.item_timers.erase(b.item_ids.front());
    b.items.pop_front();
    b.item_ids.pop_front();
  }
  b.pos = 0;
}

// The three cases side by side: 1e3 and 1e6 archived records behind 3,000 live lines, and 1e6
// after 1e5 lines were paged into memory.
void BM_LoadOlderItems(benchmark::State& state) {
  root();
  core::install_clock(std::make_shared<SteppingClock>());
  bf::testing::reset_module_state();
  core::globals().buffers.clear();
  PagingCase small = paging_case(1000, bf::LIVE_BUFFER_LIMIT);
  PagingCase large = paging_case(1'000'000, bf::LIVE_BUFFER_LIMIT);
  PagingCase paged = paging_case(1'000'000, bf::LIVE_BUFFER_LIMIT);
  page_in(paged, 100'000);
  for (PagingCase* c : {&small, &large, &paged}) c->first_end = c->record->archive_loaded_end;
  for (auto _ : state) {
    request_older(small);
    request_older(large);
    request_older(paged);
  }
  const auto per_request_us = [&state](const PagingCase& c) {
    return c.seconds * 1e6 / static_cast<double>(state.iterations());
  };
  state.counters["1e3_us"] = per_request_us(small);
  state.counters["1e6_us"] = per_request_us(large);
  state.counters["1e6_100k_live_us"] = per_request_us(paged);
  state.counters["1e6_vs_1e3"] = large.seconds / small.seconds;
  state.counters["100k_vs_3k_live"] = paged.seconds / large.seconds;
  core::globals().buffers.clear();
  core::install_clock(nullptr);
}
BENCHMARK(BM_LoadOlderItems)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2000)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// A restored buffer that missed the archive's last `behind` lines: the 3,000 lines before them
// live, each as old as its record.
bf::buffer lagging_buffer(const std::string& name, std::int64_t records,
                          std::int64_t behind = 200) {
  bf::buffer b(name);
  const auto page = bf::_read_archive_page(name, records - behind,
                                           static_cast<std::int64_t>(bf::LIVE_BUFFER_LIMIT));
  for (const bf::archive_record& record : page.records) {
    const std::string id = record["id"].get<std::string>();
    b.items.push_back(record["text"].get<std::string>());
    b.item_ids.push_back(id);
    // Aged as a restored line is: since its record was written.
    b.item_timers[id] = bf::_timer_from_created_at(record["created_at"].get<double>());
  }
  return b;
}

// The restore of a buffer 200 lines behind its archive, on archives of 1e4 and 1e6 records,
// against reading the 200 lines it missed as one page.
void BM_RestoreBehindTheArchive(benchmark::State& state) {
  root();
  const std::string small = make_archive(10'000);
  const std::string large = make_archive(1'000'000);
  const bf::buffer small_restored = lagging_buffer(small, 10'000);
  const bf::buffer large_restored = lagging_buffer(large, 1'000'000);
  double small_s = 0;
  double large_s = 0;
  double page_s = 0;
  for (auto _ : state) {
    bf::buffer a = small_restored;
    auto started = Clock::now();
    bf::_reconcile_with_archive(a);
    small_s += std::chrono::duration<double>(Clock::now() - started).count();
    bf::buffer b = large_restored;
    started = Clock::now();
    bf::_reconcile_with_archive(b);
    large_s += std::chrono::duration<double>(Clock::now() - started).count();
    started = Clock::now();
    benchmark::DoNotOptimize(bf::_read_archive_page(large, 1'000'000, 200));
    page_s += std::chrono::duration<double>(Clock::now() - started).count();
    if (b.archive_loaded_end != 1'000'000 - static_cast<std::int64_t>(bf::LIVE_BUFFER_LIMIT)) {
      state.SkipWithError("the missed lines were not taken");
    }
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["1e4_us"] = small_s * 1e6 / iterations;
  state.counters["1e6_us"] = large_s * 1e6 / iterations;
  state.counters["1e6_vs_1e4"] = large_s / small_s;
  state.counters["vs_page_read"] = large_s / page_s;
}
BENCHMARK(BM_RestoreBehindTheArchive)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The restore of `restored` against a plain read + memchr line count of its archive's record
// file, side by side; `taken` says whether a restore came out as it should.
void restore_against_line_count(benchmark::State& state, const bf::buffer& restored,
                                const std::function<bool(const bf::buffer&)>& taken) {
  double ours = 0;
  double plain = 0;
  for (auto _ : state) {
    bf::buffer b = restored;
    auto started = Clock::now();
    bf::_reconcile_with_archive(b);
    ours += std::chrono::duration<double>(Clock::now() - started).count();
    started = Clock::now();
    benchmark::DoNotOptimize(count_lines(bf::_archive_path(restored.name)));
    plain += std::chrono::duration<double>(Clock::now() - started).count();
    if (!taken(b)) state.SkipWithError("the restore did not come out as it should");
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["restore_ms"] = ours * 1000 / iterations;
  state.counters["line_count_ms"] = plain * 1000 / iterations;
  state.counters["vs_line_count"] = ours / plain;
}

// A restored buffer none of whose lines is in its 1e6-record archive: the pass reads the whole
// archive back to front, and the buffer stays as restored.
void BM_RestoreUnmatched(benchmark::State& state) {
  root();
  bf::buffer restored = lagging_buffer(make_archive(1'000'000), 1'000'000);
  for (std::string& id : restored.item_ids) id = "unarchived" + id;
  restore_against_line_count(state, restored, [](const bf::buffer& b) {
    return b.items.size() == bf::LIVE_BUFFER_LIMIT && b.archive_loaded_end == -1;
  });
}
BENCHMARK(BM_RestoreUnmatched)->Unit(benchmark::kMillisecond)->Iterations(5);

// A restored buffer 300,000 lines behind its 1e6-record archive, as a snapshot left alone while
// the archive grew leaves it: the pass reads 300,000 ids and takes only the newest 3,000 lines.
void BM_RestoreFarBehind(benchmark::State& state) {
  root();
  const bf::buffer restored = lagging_buffer(make_archive(1'000'000), 1'000'000, 300'000);
  restore_against_line_count(state, restored, [](const bf::buffer& b) {
    return b.items.size() == bf::LIVE_BUFFER_LIMIT &&
           b.archive_loaded_end == 1'000'000 - static_cast<std::int64_t>(bf::LIVE_BUFFER_LIMIT);
  });
}
BENCHMARK(BM_RestoreFarBehind)->Unit(benchmark::kMillisecond)->Iterations(5);

// The restore of a buffer 200 lines behind 100 kB of records, with an index whose 50,000 entries
// alternate 0 and the record file's end, against the same restore with a sound index.
void BM_RestoreDamagedIndex(benchmark::State& state) {
  root();
  const std::string name = make_archive(500);
  const std::string index_path = bf::_archive_index_path(name);
  const std::string sound_index = read_file(index_path);
  const std::uint64_t size = fs::file_size(bf::_archive_path(name));
  std::string damaged;
  for (int i = 0; i < 50'000; ++i) damaged += bf::index_entry(i % 2 == 0 ? 0 : size);
  damaged += sound_index.substr(sound_index.size() - bf::ARCHIVE_INDEX_ENTRY_WIDTH);
  const bf::buffer restored = lagging_buffer(name, 500);
  double sound = 0;
  double broken = 0;
  for (auto _ : state) {
    write_file(index_path, sound_index);
    bf::buffer a = restored;
    auto started = Clock::now();
    bf::_reconcile_with_archive(a);
    sound += std::chrono::duration<double>(Clock::now() - started).count();
    write_file(index_path, damaged);
    bf::buffer b = restored;
    started = Clock::now();
    bf::_reconcile_with_archive(b);
    broken += std::chrono::duration<double>(Clock::now() - started).count();
  }
  write_file(index_path, sound_index);
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["sound_us"] = sound * 1e6 / iterations;
  state.counters["damaged_us"] = broken * 1e6 / iterations;
  state.counters["damaged_vs_sound"] = broken / sound;
}
BENCHMARK(BM_RestoreDamagedIndex)->Unit(benchmark::kMillisecond)->Iterations(20);

// 50 MB of records, 1,000,000 of them, whose index is then damaged by `damage`; the restored
// buffer holds the newest 3,000 lines by id, in step with the archive as a clean exit leaves it.
bf::buffer edited_archive(
    const std::string& name,
    const std::function<void(std::string& records, std::string& index)>& damage) {
  root();
  std::string records;
  std::string index;
  std::vector<std::string> ids;
  records.reserve(52'000'000);
  for (std::int64_t i = 0; i < 1'000'000; ++i) {
    index += bf::index_entry(records.size());
    ids.push_back(bf::randomstring());
    std::string text = "message " + std::to_string(i);
    text.resize(16, '.');
    records += "{\"id\": \"" + ids.back() + "\", \"text\": \"" + text + "\"}\n";
  }
  damage(records, index);
  write_file(bf::_archive_path(name), records);
  write_file(bf::_archive_index_path(name), index);
  bf::buffer b(name);
  for (std::size_t i = ids.size() - bf::LIVE_BUFFER_LIMIT; i < ids.size(); ++i) {
    b.items.push_back("message " + std::to_string(i));
    b.item_ids.push_back(ids[i]);
    b.item_timers[ids[i]] = core::timer();
  }
  b.archive_loaded_end = 1'000'000 - static_cast<std::int64_t>(bf::LIVE_BUFFER_LIMIT);
  return b;
}

bool stays_as_restored(const bf::buffer& b) {
  return b.items.size() == bf::LIVE_BUFFER_LIMIT &&
         b.archive_loaded_end == 1'000'000 - static_cast<std::int64_t>(bf::LIVE_BUFFER_LIMIT);
}

// A byte-order mark put in front of the record file, as a text editor may save it: every entry
// points three bytes into its line, so none counts and the pass reads the whole archive.
void BM_RestoreShiftedIndex(benchmark::State& state) {
  const bf::buffer restored = edited_archive(
      "shifted", [](std::string& records, std::string&) { records.insert(0, "\xEF\xBB\xBF"); });
  restore_against_line_count(state, restored, stays_as_restored);
}
BENCHMARK(BM_RestoreShiftedIndex)->Unit(benchmark::kMillisecond)->Iterations(5);

// A crafted index of 1,000,000 entries all 1, over the same records.
void BM_RestoreIndexAllOne(benchmark::State& state) {
  const bf::buffer restored = edited_archive("all_one", [](std::string&, std::string& index) {
    const std::string one = bf::index_entry(1);
    for (std::size_t at = 0; at < index.size(); at += one.size())
      index.replace(at, one.size(), one);
  });
  restore_against_line_count(state, restored, stays_as_restored);
}
BENCHMARK(BM_RestoreIndexAllOne)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(root());
  return 0;
}
