// Whole-process starts that restore the message buffers from the snapshot and the archives,
// each against a start on an empty data folder timed beside it in the same iteration. The
// folders are made once per run under /tmp: one in step with 300,000-record archives, made by
// the game itself and grown, then copies with small edits a player's tools or another
// platform could make, and a crafted index.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A start that takes longer is stopped and its row reports it, so a run still completes.
constexpr unsigned START_LIMIT_SECONDS = 180;
constexpr int OLD_RECORDS = 300'000;
constexpr int DELETED_OLD_LINE = 99'999;
constexpr std::size_t INDEX_ENTRY_WIDTH = 21;
constexpr std::size_t CRAFTED_RECORD_BYTES = std::size_t{50} << 20;
constexpr int CRAFTED_INDEX_ENTRIES = 1'000'000;

// One step is the smallest script whose main goes past the restore: an empty one ends first.
constexpr const char* RESTORING_SCRIPT = "wait";
// Fifty chat lines, one a pass; each is archived as its add returns, and the spent script ends
// the game cleanly, which writes the snapshot.
constexpr const char* FILLING_SCRIPT = "chat:1-50 wait wait";

fs::path bin_folder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

std::string index_entry(std::uint64_t offset) {
  char entry[INDEX_ENTRY_WIDTH + 1];
  std::snprintf(entry, sizeof(entry), "%020llu\n", static_cast<unsigned long long>(offset));
  return std::string(entry, INDEX_ENTRY_WIDTH);
}

// The offsets of the lines, as the game indexes them (every line here has content).
std::string index_of(std::string_view records) {
  std::string index;
  index.reserve(records.size() / 64 * INDEX_ENTRY_WIDTH);
  for (std::size_t begin = 0; begin < records.size();) {
    index += index_entry(begin);
    const std::size_t end = records.find('\n', begin);
    if (end == std::string_view::npos) break;
    begin = end + 1;
  }
  return index;
}

// Old record i, 67 to 72 bytes with its line end, written as the game writes records; years
// before any line the game writes now.
std::string old_record(int i) {
  char line[128];
  const int length = std::snprintf(
      line, sizeof(line), "{\"id\": \"o%09d\", \"text\": \"Old %d\", \"created_at\": %d.25}\n", i,
      i, 1'700'000'000 + i);
  return std::string(line, static_cast<std::size_t>(length));
}

std::string old_records(int count) {
  std::string text;
  text.reserve(static_cast<std::size_t>(count) * 72);
  for (int i = 0; i < count; ++i) text += old_record(i);
  return text;
}

std::vector<fs::path> record_files(const fs::path& data) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(data / "buffer_archive")) {
    if (entry.path().extension() == ".jsonl") files.push_back(entry.path());
  }
  return files;
}

fs::path index_path(fs::path records) { return records.replace_extension(".idx"); }

std::optional<std::uint64_t> last_index_entry(const fs::path& index) {
  const std::string bytes = read_file(index);
  if (bytes.size() < INDEX_ENTRY_WIDTH || bytes.size() % INDEX_ENTRY_WIDTH != 0) {
    return std::nullopt;
  }
  return std::stoull(bytes.substr(bytes.size() - INDEX_ENTRY_WIDTH));
}

// The game keeps an index whose last entry points inside its record file; every folder here
// must be started on the index it was given, not on one the game rebuilt.
bool indexes_kept_at_start(const fs::path& data) {
  for (const fs::path& records : record_files(data)) {
    const std::optional<std::uint64_t> last = last_index_entry(index_path(records));
    if (!last || *last >= fs::file_size(records)) return false;
  }
  return true;
}

struct StartResult {
  double seconds = 0;
  bool succeeded = false;
  bool timed_out = false;
};

// One start of the game on `data` with the key script, speech dropped; the alarm set before
// exec stops a start that runs past the limit.
StartResult start_game(const fs::path& data, const char* keys) {
  std::vector<std::string> settings = {
      "TARNWICK_STANDIN_KEYS=" + std::string(keys),
      "TARNWICK_DATA_DIR=" + data.string(),
      "SDL_VIDEODRIVER=dummy",
      "SDL_AUDIODRIVER=dummy",
  };
  // Without a display the prompt's toolkit, which would start after the restore at the same
  // cost in every row, stays out.
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string_view text(*variable);
    const std::string_view name = text.substr(0, text.find('='));
    if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name.starts_with("TARNWICK_") ||
        name.starts_with("SDL_")) {
      continue;
    }
    settings.emplace_back(text);
  }
  std::vector<char*> envp;
  for (std::string& setting : settings) envp.push_back(setting.data());
  envp.push_back(nullptr);
  std::string program = (bin_folder() / "tarnwick").string();
  char* argv[] = {program.data(), nullptr};

  const Clock::time_point started = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
    alarm(START_LIMIT_SECONDS);
    execve(argv[0], argv, envp.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  StartResult result;
  result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
  result.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  result.timed_out = WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM;
  return result;
}

enum class Folder {
  empty,
  in_step,
  line_deleted,
  words_added,
  byte_order_mark,
  windows_line_ends,
  crafted_index
};

// Each edit of the in-step folder's record files; the indexes stay as they were.
std::optional<std::string> edited(Folder folder, std::string records) {
  // A line in the middle of the old records, away from both ends the game reads first.
  const std::string middle = old_record(OLD_RECORDS / 2);
  const std::size_t at = records.find(middle);
  if (at == std::string::npos) return std::nullopt;
  switch (folder) {
    case Folder::line_deleted: {
      // The last old line before they grow by a digit, so every later entry points inside a
      // line, not at a neighbour's start; and shorter than the game's last line, so the index's
      // last entry still points inside the file.
      const std::size_t last_line = records.size() - records.rfind('\n', records.size() - 2) - 1;
      for (int i = DELETED_OLD_LINE; i >= 0; --i) {
        const std::string line = old_record(i);
        if (line.size() >= last_line) continue;
        const std::size_t found = records.find(line);
        if (found != std::string::npos) return records.erase(found, line.size());
      }
      return std::nullopt;
    }
    case Folder::words_added:
      return records.insert(at + middle.find("\", \"created_at\""), " and a few words more");
    case Folder::byte_order_mark:
      return "\xEF\xBB\xBF" + records;
    case Folder::windows_line_ends: {
      std::string crlf;
      crlf.reserve(records.size() + records.size() / 64);
      for (const char c : records) {
        if (c == '\n') crlf += '\r';
        crlf += c;
      }
      return crlf;
    }
    default:
      return records;
  }
}

// The folders of one run, made when a row first needs them and removed when the run ends.
class PreparedFolders {
 public:
  ~PreparedFolders() {
    std::error_code error;
    if (!root_.empty()) fs::remove_all(root_, error);
  }

  // The prepared folder, or why it could not be made.
  std::optional<fs::path> get(Folder folder, std::string& why) {
    if (const auto found = made_.find(folder); found != made_.end()) return found->second;
    if (root_.empty()) {
      root_ = fs::temp_directory_path() / ("tarnwick_restore_bench." + std::to_string(getpid()));
      fs::remove_all(root_);
      fs::create_directories(root_ / "work");
    }
    std::optional<fs::path> made = make(folder, why);
    if (made) made_[folder] = *made;
    return made;
  }

  // A fresh copy to start the game on. Today's starts leave the folder as they found it, but a
  // start that repaired an index or saved the snapshot would make the next one cheaper.
  fs::path fresh_copy(const fs::path& prepared, const char* name) {
    const fs::path copy = root_ / "work" / name;
    fs::remove_all(copy);
    fs::copy(prepared, copy, fs::copy_options::recursive);
    return copy;
  }

 private:
  std::optional<fs::path> make(Folder folder, std::string& why) {
    const fs::path path = root_ / std::to_string(static_cast<int>(folder));
    switch (folder) {
      case Folder::empty:
        fs::create_directories(path);
        return path;
      case Folder::in_step:
        return make_in_step(path, why);
      case Folder::crafted_index:
        return make_crafted(path, why);
      default:
        return make_edited(folder, path, why);
    }
  }

  std::optional<fs::path> make_in_step(const fs::path& path, std::string& why) {
    fs::create_directories(path);
    const StartResult filled = start_game(path, FILLING_SCRIPT);
    if (!filled.succeeded || !fs::exists(path / "buffers3.dat")) {
      why = "the game did not end cleanly with a snapshot";
      return std::nullopt;
    }
    const std::vector<fs::path> files = record_files(path);
    if (files.empty()) {
      why = "the game wrote no archive";
      return std::nullopt;
    }
    const std::string older = old_records(OLD_RECORDS);
    for (const fs::path& records : files) {
      const std::string& own = game_lines_[records.filename().string()] = read_file(records);
      const std::string grown = older + own;
      if (!write_file(records, grown) || !write_file(index_path(records), index_of(grown))) {
        why = "cannot write " + records.string();
        return std::nullopt;
      }
    }
    return path;
  }

  std::optional<fs::path> make_edited(Folder folder, const fs::path& path, std::string& why) {
    const std::optional<fs::path> in_step = get(Folder::in_step, why);
    if (!in_step) return std::nullopt;
    fs::copy(*in_step, path, fs::copy_options::recursive);
    for (const fs::path& records : record_files(path)) {
      const std::optional<std::string> text = edited(folder, read_file(records));
      if (!text || !write_file(records, *text)) {
        why = "cannot write " + records.string();
        return std::nullopt;
      }
    }
    if (!indexes_kept_at_start(path)) {
      why = "the edit would make the game rebuild an index";
      return std::nullopt;
    }
    return path;
  }

  // Records past 50 MB, the game's own lines last, and an index whose every entry is 1.
  std::optional<fs::path> make_crafted(const fs::path& path, std::string& why) {
    const std::optional<fs::path> in_step = get(Folder::in_step, why);
    if (!in_step) return std::nullopt;
    fs::copy(*in_step, path, fs::copy_options::recursive);
    std::string index;
    index.reserve(static_cast<std::size_t>(CRAFTED_INDEX_ENTRIES) * INDEX_ENTRY_WIDTH);
    for (int i = 0; i < CRAFTED_INDEX_ENTRIES; ++i) index += index_entry(1);
    std::string older;
    for (int i = 0; older.size() < CRAFTED_RECORD_BYTES; ++i) older += old_record(i);
    for (const fs::path& records : record_files(path)) {
      const std::string own = game_lines_[records.filename().string()];
      if (!write_file(records, older + own) || !write_file(index_path(records), index)) {
        why = "cannot write " + records.string();
        return std::nullopt;
      }
    }
    if (!indexes_kept_at_start(path)) {
      why = "the game would rebuild the crafted index";
      return std::nullopt;
    }
    return path;
  }

  fs::path root_;
  std::map<Folder, fs::path> made_;
  // By record file name: the lines the game itself archived.
  std::map<std::string, std::string> game_lines_;
};

PreparedFolders& prepared() {
  static PreparedFolders folders;
  return folders;
}

// Each iteration starts the game on a fresh empty folder and on a fresh copy of the row's
// folder, taking turns at going first, so the ratio holds whatever the shared machine does
// meanwhile. The row's time is its own folder's start; vs_empty is the ratio of the two starts'
// sums.
void BM_StartupRestore(benchmark::State& state, Folder folder) {
  std::string why;
  const std::optional<fs::path> empty = prepared().get(Folder::empty, why);
  const std::optional<fs::path> source = prepared().get(folder, why);
  if (!empty || !source) {
    state.SkipWithError(why.c_str());
    return;
  }
  double empty_seconds = 0;
  double row_seconds = 0;
  bool row_first = false;
  for (auto _ : state) {
    const fs::path empty_copy = prepared().fresh_copy(*empty, "empty");
    const fs::path row_copy = prepared().fresh_copy(*source, "row");
    StartResult empty_start;
    StartResult row_start;
    if (row_first) row_start = start_game(row_copy, RESTORING_SCRIPT);
    empty_start = start_game(empty_copy, RESTORING_SCRIPT);
    if (!row_first) row_start = start_game(row_copy, RESTORING_SCRIPT);
    row_first = !row_first;
    if (row_start.timed_out) {
      const std::string message =
          "a start took over " + std::to_string(START_LIMIT_SECONDS) + " s and was stopped";
      state.SkipWithError(message.c_str());
      break;
    }
    if (!empty_start.succeeded || !row_start.succeeded) {
      state.SkipWithError("the game failed");
      break;
    }
    empty_seconds += empty_start.seconds;
    row_seconds += row_start.seconds;
    state.SetIterationTime(row_start.seconds);
  }
  if (state.error_occurred()) return;
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["vs_empty"] = row_seconds / empty_seconds;
  state.counters["empty_ms"] = empty_seconds / iterations * 1e3;
}

void restore_rows(benchmark::internal::Benchmark* row) {
  row->Unit(benchmark::kMillisecond)->UseManualTime();
}

// Ten starts a row, each beside its own empty start (target: vs_empty <= 1.6 on every row).
BENCHMARK_CAPTURE(BM_StartupRestore, empty_folder, Folder::empty)
    ->Apply(restore_rows)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_StartupRestore, in_step_300k, Folder::in_step)
    ->Apply(restore_rows)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_StartupRestore, old_line_deleted, Folder::line_deleted)
    ->Apply(restore_rows)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_StartupRestore, words_added, Folder::words_added)
    ->Apply(restore_rows)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_StartupRestore, byte_order_mark, Folder::byte_order_mark)
    ->Apply(restore_rows)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_StartupRestore, windows_line_ends, Folder::windows_line_ends)
    ->Apply(restore_rows)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_StartupRestore, crafted_index, Folder::crafted_index)
    ->Apply(restore_rows)
    ->Iterations(10);

}  // namespace
