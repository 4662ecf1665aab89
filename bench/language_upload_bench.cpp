// Language upload benchmarks, each a ratio measured side by side in one run:
// - pack() of a 1.5 MB language text against zlib level 9 alone on the same bytes, timed
//   alternately in every iteration (pack_vs_zlib, target <= 1.2);
// - a whole upload against a server that answers at once, in pieces of 1000 characters: its
//   time beyond pack(), per piece (us_per_piece_beyond_pack, target <= 1000).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "language_upload/language_upload.h"

namespace {

// About 1.5 MB of lines "english text=translated text" drawn from a small vocabulary, so that it
// compresses about as well as a real language file.
const std::string& language_text() {
  // The lambda runs once, on the first call, and later calls return the same string. Both
  // benchmarks therefore work on identical bytes, and no building time is spent inside their timed
  // loops after that first call.
  static const std::string text = [] {
    const std::vector<std::string> words = {
        "the",      "player",     "has",    "joined",    "left", "game",    "you", "received",
        "item",     "from",       "server", "message",   "der",  "Spieler", "hat", "verlassen",
        "erhalten", "Gegenstand", "vom",    "Nachricht", "é",    "ü"};
    std::string out;
    // A xorshift generator with a fixed seed, so every run produces the same text and figures stay
    // comparable. The state must not start at zero, because shifts and XORs of zero stay zero.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    const auto next = [&] {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      return state;
    };
    // The size is checked only between lines, so the text always ends with a whole line and runs
    // slightly past 1,500,000 bytes.
    while (out.size() < 1500000) {
      const int left = 3 + static_cast<int>(next() % 6);
      // Sources draw from words 0 to 10 and translations from 11 to 21, three to eight words a
      // side. The list must keep at least 22 entries, or the second index runs past its end.
      for (int i = 0; i < left; ++i) out += words[next() % 11] + (i + 1 < left ? " " : "");
      out += " %" + std::to_string(next() % 3) + "=";
      const int right = 3 + static_cast<int>(next() % 6);
      for (int i = 0; i < right; ++i) out += words[11 + next() % 11] + (i + 1 < right ? " " : "");
      out += " " + std::to_string(next() % 100000) + "\n";
    }
    return out;
  }();
  return text;
}

std::string zlib_alone(const std::string& text) {
  // compressBound gives the worst-case size, so the output always fits. compress2 takes size as
  // the capacity and overwrites it with the length really written, which the resize below cuts to.
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()), 9);
  out.resize(size);
  return out;
}

double seconds_of(const auto& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy because sorting reorders it. With an even count it returns the upper middle value,
// so 1, 2, 3, 4 gives 3; an empty list gives 0.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void BM_PackAgainstZlibAlone(benchmark::State& state) {
  const std::string& text = language_text();
  std::vector<double> pack_seconds;
  std::vector<double> zlib_seconds;
  std::size_t packed_size = 0;
  for (auto _ : state) {
    pack_seconds.push_back(seconds_of([&] { packed_size = language_upload::pack(text).size(); }));
    // The library's own clock stops while zlib runs, so the benchmark's reported time covers
    // pack() alone; the ratio comes from the separately collected seconds.
    state.PauseTiming();
    zlib_seconds.push_back(seconds_of([&] { benchmark::DoNotOptimize(zlib_alone(text)); }));
    state.ResumeTiming();
  }
  state.counters["pack_ms"] = median(pack_seconds) * 1e3;
  state.counters["zlib_ms"] = median(zlib_seconds) * 1e3;
  // Medians keep one disturbed iteration from shifting the ratio. For example, 60 ms against 50 ms
  // gives 1.2.
  state.counters["pack_vs_zlib"] = median(pack_seconds) / median(zlib_seconds);
  state.counters["packed_of_plain"] =
      static_cast<double>(packed_size) / static_cast<double>(text.size());
}
BENCHMARK(BM_PackAgainstZlibAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Acknowledges every message at the next pump; the clock moves a millisecond per pump.
class InstantServer {
 public:
  void send(const std::string& message) {
    const std::size_t blank = message.find(' ');
    const std::string kind = message.substr(0, blank);
    // The id ends at a blank or a newline. In "langupdate_part 7 3 data" the blank is at 15 and
    // id_end at 17, so the id is "7" and the piece number "3", answered by "langupdate_ack part 7
    // 3".
    const std::size_t id_end = message.find_first_of(" \n", blank + 1);
    const std::string id = message.substr(blank + 1, id_end - blank - 1);
    if (kind == "langupdate_begin") replies_.push_back("langupdate_ack begin " + id);
    if (kind == "langupdate_part") {
      const std::size_t piece_end = message.find(' ', id_end + 1);
      replies_.push_back("langupdate_ack part " + id + " " +
                         message.substr(id_end + 1, piece_end - id_end - 1));
    }
    if (kind == "langupdate_end") replies_.push_back("langupdate_ack end " + id);
  }
  // Replies queued by send() are handed over only here, so capture() never runs from inside the
  // send callback. The clock moves even when nothing is queued.
  void pump() {
    clock_ += 0.001;
    while (!replies_.empty()) {
      language_upload::capture(replies_.front());
      replies_.pop_front();
    }
  }
  double now() const { return clock_; }

 private:
  std::deque<std::string> replies_;
  double clock_ = 0;
};

void BM_UploadPerPieceBeyondPack(benchmark::State& state) {
  const std::string& text = language_text();
  constexpr std::int64_t chunk = 1000;
  std::vector<double> beyond;
  std::int64_t pieces = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Timed while the library's clock is paused. pieces holds the packed size in bytes here and
    // becomes a count below.
    const double pack_time =
        seconds_of([&] { pieces = static_cast<std::int64_t>(language_upload::pack(text).size()); });
    // Rounds up so that a partial last piece counts: 500,000 bytes make 500 pieces, 500,001 make
    // 501.
    pieces = (pieces + chunk - 1) / chunk;
    InstantServer server;
    state.ResumeTiming();
    language_upload::UploadResult result;
    const double upload_time = seconds_of([&] {
      // The clock passed last is the server's simulated one, so the time upload() sees depends on
      // the number of pumps and not on the machine's speed.
      result = language_upload::upload(
          text, [&](const std::string& m) { server.send(m); }, [&] { server.pump(); }, "1", chunk,
          [&] { return server.now(); });
    });
    if (!result.success) state.SkipWithError("upload failed");
    // The packing time comes from a separate run, so noise can push a sample up or down. An upload
    // of 100 ms with 80 ms of packing and 500 pieces gives 40 us a piece.
    beyond.push_back((upload_time - pack_time) / static_cast<double>(pieces));
  }
  state.counters["pieces"] = static_cast<double>(pieces);
  state.counters["us_per_piece_beyond_pack"] = median(beyond) * 1e6;
}
BENCHMARK(BM_UploadPerPieceBeyondPack)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
