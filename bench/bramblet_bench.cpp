// Archive benchmarks, all in one run so the figures sit side by side:
// - extract_file and add_file of a 200 MiB entry, with their throughput as a ratio to a plain
//   buffered copy of the same bytes made in the same iteration (vs_plain_copy, target >= 0.8);
// - open of archives of 1k to 1M entries, next to the index this module used to build (one heap
//   string and one hash-map node per entry) over the same files in the same run: ns_per_entry
//   should stay flat from 1k to 1M and the flat index be at least 3x faster at 100k and 1M;
// - a lookup of the last name (which must not grow with the entry count);
// - peak memory of extracting the 200 MiB entry, measured in a child process (target: about one
//   20 MiB chunk above the baseline).
// Every file lives in one folder under /tmp that is removed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bramblet/archive.h"

namespace {

constexpr std::int64_t MIB = 1024 * 1024;
constexpr std::int64_t ENTRY_SIZE = 200 * MIB;
constexpr std::size_t READ_BUFFER_SIZE = 64 * 1024;

std::filesystem::path& work_dir() {
  static std::filesystem::path dir;
  if (dir.empty()) {
    std::string pattern = "/tmp/bramblet-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir = pattern;
  }
  return dir;
}

// 200 MiB of varied bytes, written once.
const std::filesystem::path& source_file() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path p = work_dir() / "source.bin";
    std::ofstream out(p, std::ios::binary);
    std::vector<std::uint64_t> block(MIB / 8);
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (std::int64_t done = 0; done < ENTRY_SIZE; done += MIB) {
      for (std::uint64_t& word : block) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        word = state;
      }
      out.write(reinterpret_cast<const char*>(block.data()), MIB);
    }
    return p;
  }();
  return path;
}

// An archive holding the 200 MiB entry "big" between two small ones.
const std::filesystem::path& big_archive() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path p = work_dir() / "big.sfp";
    bramblet::bramblet archive;
    archive.create(p);
    archive.add_bytes("before", "head");
    archive.add_file(source_file(), "big");
    archive.add_bytes("after", "tail");
    return p;
  }();
  return path;
}

std::string entry_name(std::int64_t i) {
  char name[48];
  std::snprintf(name, sizeof name, "sounds/entry%07lld.ogg", static_cast<long long>(i));
  return name;
}

const std::filesystem::path& many_archive(std::int64_t entries) {
  static std::map<std::int64_t, std::filesystem::path> made;
  auto found = made.find(entries);
  if (found != made.end()) return found->second;
  const std::filesystem::path p = work_dir() / ("many" + std::to_string(entries) + ".sfp");
  bramblet::bramblet archive;
  archive.create(p);
  const std::string content(64, 'c');
  for (std::int64_t i = 0; i < entries; ++i) archive.add_bytes(content, entry_name(i));
  return made.emplace(entries, p).first->second;
}

// The reference: a plain buffered copy through stdio with a 1 MiB buffer.
void plain_copy(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::FILE* in = std::fopen(from.c_str(), "rb");
  std::FILE* out = std::fopen(to.c_str(), "wb");
  if (in == nullptr || out == nullptr) std::abort();
  static std::vector<char> buffer(MIB);
  std::size_t got;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) {
    if (std::fwrite(buffer.data(), 1, got, out) != got) std::abort();
  }
  std::fclose(in);
  std::fclose(out);
}

double seconds_of(const auto& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs `operation` timed and a plain copy of the same bytes untimed in every iteration, in
// alternating order, and reports the median over iterations of the operation's throughput as a
// ratio to the plain copy's: the machine's disk and neighbours make single runs swing widely.
template <typename Operation>
void against_plain_copy(benchmark::State& state, Operation operation) {
  const std::filesystem::path plain_out = work_dir() / "plain.out";
  plain_copy(source_file(), plain_out);  // warm the page cache
  operation();
  std::vector<double> ratios;
  double plain_seconds = 0;
  bool plain_first = true;
  for (auto _ : state) {
    const auto plain = [&] {
      state.PauseTiming();
      const double seconds = seconds_of([&] { plain_copy(source_file(), plain_out); });
      state.ResumeTiming();
      return seconds;
    };
    double plain_time = plain_first ? plain() : 0;
    const double operation_time = seconds_of(operation);
    if (!plain_first) plain_time = plain();
    plain_first = !plain_first;
    plain_seconds += plain_time;
    ratios.push_back(plain_time / operation_time);
  }
  std::sort(ratios.begin(), ratios.end());
  state.SetBytesProcessed(state.iterations() * ENTRY_SIZE);
  state.counters["vs_plain_copy"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
  state.counters["plain_MiB_per_s"] =
      static_cast<double>(state.iterations()) * 200.0 / plain_seconds;
}

void BM_ExtractFile200MiB(benchmark::State& state) {
  bramblet::bramblet archive;
  archive.open(big_archive());
  const std::filesystem::path out = work_dir() / "extract.out";
  against_plain_copy(state, [&] {
    if (!archive.extract_file("big", out)) std::abort();
  });
}
BENCHMARK(BM_ExtractFile200MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_AddFile200MiB(benchmark::State& state) {
  bramblet::bramblet archive;
  const std::filesystem::path target = work_dir() / "add.sfp";
  against_plain_copy(state, [&] {
    archive.create(target);
    if (!archive.add_file(source_file(), "big")) std::abort();
    archive.close();
  });
}
BENCHMARK(BM_AddFile200MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Reads at a position of its own through a 64 KiB buffer, as the archive reads its file: a seek
// within the buffered bytes costs no system call, so the reference below pays for its index, not
// for its reading.
class BufferedFile {
 public:
  explicit BufferedFile(const std::filesystem::path& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)), buffer_(READ_BUFFER_SIZE) {
    if (fd_ < 0) std::abort();
  }
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;
  ~BufferedFile() { ::close(fd_); }

  std::size_t read(char* destination, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
      if (position_ < buffer_start_ || position_ >= buffer_start_ + buffer_length_) {
        const ssize_t got = ::pread(fd_, buffer_.data(), buffer_.size(), position_);
        if (got < 0) std::abort();
        buffer_start_ = position_;
        buffer_length_ = got;
        if (got == 0) break;
      }
      const auto skip = static_cast<std::size_t>(position_ - buffer_start_);
      const std::size_t take =
          std::min(count - done, static_cast<std::size_t>(buffer_length_) - skip);
      std::memcpy(destination + done, buffer_.data() + skip, take);
      done += take;
      position_ += static_cast<std::int64_t>(take);
    }
    return done;
  }
  std::int64_t tell() const { return position_; }
  void seek(std::int64_t offset) { position_ = offset; }

 private:
  int fd_;
  std::vector<char> buffer_;
  std::int64_t position_ = 0;
  std::int64_t buffer_start_ = 0;
  std::int64_t buffer_length_ = 0;
};

// The index as it was built before the flat one: read field by field, one heap string per name
// and one node per name in a hash map of the first entries.
class MapIndexReference {
 public:
  void open(const std::filesystem::path& path) {
    entries_.clear();
    first_.clear();
    BufferedFile file(path);
    char fields[16];
    if (file.read(fields, 16) != 16) std::abort();
    const std::int32_t count = get_int32(fields + 8);
    for (std::int32_t i = 0; i < count; ++i) {
      char magic[4];
      char record[12];
      if (file.read(magic, 4) != 4 || file.read(record, 12) != 12) std::abort();
      std::string name(static_cast<std::size_t>(get_int32(record)), '\0');
      name.resize(file.read(name.data(), name.size()));
      const std::int64_t start = file.tell();
      entries_.push_back({std::move(name), get_int32(record + 8), start});
      file.seek(start + get_int32(record + 8));
    }
    first_.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) first_.try_emplace(entries_[i].name, i);
  }
  std::size_t size() const { return entries_.size(); }

 private:
  static std::int32_t get_int32(const char* p) {
    std::int32_t value;
    std::memcpy(&value, p, 4);
    return value;
  }
  struct Entry {
    std::string name;
    std::int64_t content_length;
    std::int64_t start_offset;
  };
  std::vector<Entry> entries_;
  std::unordered_map<std::string_view, std::size_t> first_;
};

template <typename Index>
void open_many(benchmark::State& state) {
  const std::filesystem::path& path = many_archive(state.range(0));
  Index index;
  for (auto _ : state) {
    index.open(path);
    benchmark::DoNotOptimize(&index);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["ns_per_entry"] =
      benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)) * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Open(benchmark::State& state) { open_many<bramblet::bramblet>(state); }
void BM_OpenMapIndexReference(benchmark::State& state) { open_many<MapIndexReference>(state); }
// Each size runs the flat index and the reference back to back.
BENCHMARK(BM_Open)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMapIndexReference)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMapIndexReference)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMapIndexReference)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMapIndexReference)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_LookupLastName(benchmark::State& state) {
  bramblet::bramblet archive;
  archive.open(many_archive(state.range(0)));
  const std::string last = entry_name(state.range(0) - 1);
  for (auto _ : state) benchmark::DoNotOptimize(archive.file_exists(last));
}
BENCHMARK(BM_LookupLastName)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000);

void BM_GetFileLastName(benchmark::State& state) {
  bramblet::bramblet archive;
  archive.open(many_archive(state.range(0)));
  const std::string last = entry_name(state.range(0) - 1);
  for (auto _ : state) benchmark::DoNotOptimize(archive.get_file(last));
}
BENCHMARK(BM_GetFileLastName)->Arg(1000)->Arg(100000);

std::int64_t peak_rss_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
  }
  return -1;
}

constexpr const char* PEAK_CHILD_FLAG = "--bramblet-extract-peak-child";

// Runs in a fresh process (see main), so no memory freed earlier in the benchmark run is
// waiting to be reused: prints how far extracting the entry raised the peak resident set.
int extract_peak_child(const char* archive_path, const char* out) {
  bramblet::bramblet archive;
  archive.open(archive_path);
  // Reset the peak to what the process holds now.
  std::ofstream("/proc/self/clear_refs") << "5";
  const std::int64_t baseline = peak_rss_kib();
  if (!archive.extract_file("big", out)) return 1;
  std::printf("%lld\n", static_cast<long long>(peak_rss_kib() - baseline));
  return 0;
}

void BM_ExtractPeakMemory(benchmark::State& state) {
  const std::string archive_path = big_archive().string();
  const std::string out = (work_dir() / "peak.out").string();
  long long rise_kib = -1;
  for (auto _ : state) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) std::abort();
    const pid_t child = fork();
    if (child == 0) {
      dup2(pipe_ends[1], STDOUT_FILENO);
      close(pipe_ends[0]);
      close(pipe_ends[1]);
      execl("/proc/self/exe", "bramblet_bench", PEAK_CHILD_FLAG, archive_path.c_str(), out.c_str(),
            nullptr);
      _exit(127);
    }
    close(pipe_ends[1]);
    char text[64] = {};
    const ssize_t got = read(pipe_ends[0], text, sizeof text - 1);
    close(pipe_ends[0]);
    waitpid(child, nullptr, 0);
    rise_kib = got > 0 ? std::atoll(text) : -1;
  }
  state.counters["peak_rise_MiB"] = static_cast<double>(rise_kib) / 1024.0;
  state.counters["chunk_MiB"] = 20;
}
BENCHMARK(BM_ExtractPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == PEAK_CHILD_FLAG)
    return extract_peak_child(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(work_dir());
  return 0;
}
