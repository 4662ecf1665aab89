// Translation speed: cached hits (also from several threads, next to a bare map), a miss
// against a large language file (next to the plain reading that lower-cases the text once per
// rule) and as the file grows, loading a 50 MB file (next to only reading and splitting it),
// and the repair of a large mis-read file.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/utf8.h"
#include "core/globals.h"
#include "translation/language_rules.h"
#include "translation/repair.h"
#include "translation/translate.h"
#include "translation_bench_memory.h"
#include "variable_translation/variable_translation.h"

namespace {

// Together with the gate line, these make 6,501 lines in large_language_text. The kinds are
// counted apart because the work for a miss differs between exact, substring and placeholder
// rules.
constexpr int EXACT_RULES = 5000;
constexpr int SUBSTRING_RULES = 500;
constexpr int PLACEHOLDER_RULES = 1000;

// The result holds at most 127 characters. snprintf cuts off a longer one, which would cost a
// language line its closing line end and join it to the next.
std::string numbered(const char* format, int n) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, n);
  return buffer;
}

std::shared_ptr<const std::string> large_language_text() {
  std::string data;
  for (int i = 0; i < PLACEHOLDER_RULES; ++i) {
    data += numbered("$1 picked up the relic %d from $2=$1 recogio la reliquia %d de $2\n", i);
  }
  for (int i = 0; i < EXACT_RULES; ++i) {
    data += numbered("You hear a distant bell number %d ringing=Oyes la campana %d\n", i);
  }
  for (int i = 0; i < SUBSTRING_RULES; ++i) {
    data += numbered("stone%d=piedra=substr\n", i);
  }
  // new_text contains "gate", so this rule fires on those texts: "northern gate" becomes "northern
  // puerta". The stone rules never fit them, so without this line a miss would only search and
  // never replace.
  data += "gate=puerta=substr\n";
  return std::make_shared<const std::string>(std::move(data));
}

// A new 60-character text for every call; no placeholder rule fits it.
std::string new_text(long n) {
  // The remainder keeps the number at eight digits, so the sentence has 57 characters and the
  // resize adds three dots. A longer number would make the resize cut the end instead. Texts
  // repeat only after 100 million calls.
  std::string text = numbered("Player %08d walked through the northern gate at dawn!",
                              static_cast<int>(n % 100000000));
  text.resize(60, '.');
  return text;
}

// Benchmarks share these globals in one process, so each sets its own language before timing.
// Clearing the cache matters because n starts again at 0 in every run: the texts of an earlier run
// would otherwise come back as hits.
void set_up_language(const std::shared_ptr<const std::string>& data) {
  core::Globals& state = core::globals();
  state.lang = "xx";
  state.lngdata = data;
  state.transcache.clear();
}

void BM_TranslateCachedHit(benchmark::State& state) {
  set_up_language(large_language_text());
  std::vector<std::string> texts;
  for (int i = 0; i < 1000; ++i) texts.push_back(new_text(i));
  // Every text is translated once before the clock starts, so the timed loop asks only for texts
  // that have been seen.
  for (const std::string& text : texts) translation::translate(text);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(translation::translate(texts[i]));
    if (++i == texts.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TranslateCachedHit);

void BM_TranslateMiss(benchmark::State& state) {
  set_up_language(large_language_text());
  // The first translation after a language change also pays for building the rules. Doing it here
  // keeps that cost out of the loop; the text differs from those timed, so they still miss.
  translation::translate("warm up the rule caches");
  long n = 0;
  for (auto _ : state) {
    // Making the text is part of the measured time, here and in the plain variants, so the rows
    // stay comparable.
    benchmark::DoNotOptimize(translation::translate(new_text(n++)));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TranslateMiss)->Unit(benchmark::kMicrosecond);

void BM_TranslateMissPlaceholderRule(benchmark::State& state) {
  set_up_language(large_language_text());
  translation::translate("warm up the rule caches");
  long n = 0;
  for (auto _ : state) {
    // The sentence has the shape of the placeholder rules: for n = 0, $1 would be Player00000000
    // and $2 the old chest. 517 lies within the 0 to 999 used for their numbers, and the changing
    // player number keeps each text new.
    std::string text =
        numbered("Player%08d picked up the relic 517 from the old chest", static_cast<int>(n++));
    benchmark::DoNotOptimize(translation::translate(text));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TranslateMissPlaceholderRule)->Unit(benchmark::kMicrosecond);

// The same miss, with the file's own rules applied the plain way: every rule in turn, the text
// lower-cased again for each exact rule.
std::string apply_rules_one_by_one(const std::vector<translation::LanguageRule>& rules,
                                   std::string text) {
  // Order counts: each rule sees the text as the earlier ones left it. An exact rule must equal
  // the whole text and replaces all of it, while a substring rule changes the places where its
  // left side occurs, with case respected.
  for (const translation::LanguageRule& rule : rules) {
    if (rule.is_exact) {
      // The left side is compared as it stands, so it has to be in lower case already for an exact
      // rule to match.
      if (rule.left == common::to_lower(text)) text = rule.right;
    } else if (text.find(rule.left) != std::string::npos) {
      text = translation::replace_all(text, rule.left, rule.right);
    }
  }
  return text;
}

void BM_TranslateMissNaive(benchmark::State& state) {
  const auto data = large_language_text();
  // Parsing happens once, outside the loop. The vector is a copy, so it outlives the temporary
  // rule set it came from.
  const std::vector<translation::LanguageRule> rules = translation::LanguageRuleSet(*data).rules();
  long n = 0;
  for (auto _ : state) {
    const std::string text = new_text(n++);
    auto compiled = variable_translation::get_rules(data);
    std::string result;
    // Placeholders are tried only when the lower-cased text is not a plain term. A text that is a
    // term leaves the result empty and goes on to the rules below.
    if (compiled->terms.find(common::to_lower(text)) == nullptr) {
      if (auto placeholder = variable_translation::apply(text, *compiled)) result = *placeholder;
    }
    // Empty stands for "no placeholder rule applied", so a placeholder result that is itself empty
    // would also end up here.
    if (result.empty()) result = apply_rules_one_by_one(rules, text);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TranslateMissNaive)->Unit(benchmark::kMicrosecond);

// Only the file's own exact and substring rules, both ways.
void BM_LanguageRulePass(benchmark::State& state) {
  // The rule set is used directly, without the globals or the translation cache, so no language
  // has to be set up first.
  const translation::LanguageRuleSet rules(*large_language_text());
  long n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(rules.apply(new_text(n++)));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LanguageRulePass)->Unit(benchmark::kMicrosecond);

void BM_LanguageRulePassNaive(benchmark::State& state) {
  const std::vector<translation::LanguageRule> rules =
      translation::LanguageRuleSet(*large_language_text()).rules();
  long n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(apply_rules_one_by_one(rules, new_text(n++)));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LanguageRulePassNaive)->Unit(benchmark::kMicrosecond);

// About 2 MB of Arabic language lines, as read once through Windows-1256 and stored again.
const std::string& mis_read_arabic_file() {
  // Built on first use and then shared by the three 2 MB benchmarks, which fetch it before their
  // loops so that building it is not timed.
  static const std::string file = [] {
    const std::string line = common::to_utf8(
        U"You have a new message=\u0644\u062F\u064A\u0643 \u0631\u0633\u0627\u0644\u0629 "
        U"\u062C\u062F\u064A\u062F\u0629 \u0645\u0646 \u0627\u0644\u0644\u0627\u0639\u0628\n");
    std::u32string mis_read_line;
    // Each UTF-8 byte becomes one character, as in a wrong read. U+0644 is the bytes D9 84, which
    // Windows-1256 reads as U+0638 and U+201E; stored again as UTF-8, these two bytes take five.
    // ASCII bytes stay as they are. The byte must be unsigned, or those from 0x80 up could turn
    // negative.
    for (unsigned char byte : line) {
      mis_read_line.push_back(
          translation::decode_code_page_byte(byte, translation::CodePage::cp1256));
    }
    const std::string mis_read = common::to_utf8(mis_read_line);
    std::string out;
    while (out.size() < 2 * 1024 * 1024) out += mis_read;
    return out;
  }();
  return file;
}

void BM_RepairMisReadArabic2MB(benchmark::State& state) {
  const std::string& file = mis_read_arabic_file();
  for (auto _ : state) benchmark::DoNotOptimize(translation::repair_language_text(file));
  state.SetBytesProcessed(state.iterations() * static_cast<long>(file.size()));
}
BENCHMARK(BM_RepairMisReadArabic2MB)->Unit(benchmark::kMillisecond);

// Decoding the same bytes with no repair gives a figure to hold the repair against; the validation
// below is another.
void BM_PlainUtf8Decode2MB(benchmark::State& state) {
  const std::string& file = mis_read_arabic_file();
  for (auto _ : state) benchmark::DoNotOptimize(common::to_code_points(file));
  state.SetBytesProcessed(state.iterations() * static_cast<long>(file.size()));
}
BENCHMARK(BM_PlainUtf8Decode2MB)->Unit(benchmark::kMillisecond);

void BM_PlainUtf8Validate2MB(benchmark::State& state) {
  const std::string& file = mis_read_arabic_file();
  for (auto _ : state) benchmark::DoNotOptimize(common::is_valid_utf8(file));
  state.SetBytesProcessed(state.iterations() * static_cast<long>(file.size()));
}
BENCHMARK(BM_PlainUtf8Validate2MB)->Unit(benchmark::kMillisecond);

// A language file of `lines` lines: three in four plain terms, one in five substring rules, one
// in twenty placeholder rules.
std::shared_ptr<const std::string> language_text_of(int lines) {
  std::string data;
  // The kinds are mixed in blocks of 20, so the shares hold at any size. For 650 lines that gives
  // 33 placeholder, 132 substring and 485 plain lines. There is no gate rule, so new_text passes
  // through these without a replacement.
  for (int i = 0; i < lines; ++i) {
    switch (i % 20) {
      case 0:
        data += numbered("$1 picked up the relic %d from $2=$1 recogio la reliquia %d de $2\n", i);
        break;
      case 1:
      case 2:
      case 3:
      case 4:
        data += numbered("stone%d=piedra=substr\n", i);
        break;
      default:
        data += numbered("You hear a distant bell number %d ringing=Oyes la campana %d\n", i);
    }
  }
  return std::make_shared<const std::string>(std::move(data));
}

// A miss as the file grows: 650 lines against 65,000.
void BM_TranslateMissByFileLines(benchmark::State& state) {
  set_up_language(language_text_of(static_cast<int>(state.range(0))));
  translation::translate("warm up the rule caches");
  long n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(translation::translate(new_text(n++)));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TranslateMissByFileLines)->Arg(650)->Arg(65000)->Unit(benchmark::kMicrosecond);

// Cached hits from 1 to 8 threads at once; items per second is the total over all threads.
const std::vector<std::string>& cached_texts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> made;
    for (int i = 0; i < 1000; ++i) made.push_back(new_text(i));
    return made;
  }();
  return texts;
}

void BM_TranslateCachedHitThreads(benchmark::State& state) {
  static std::once_flag set_up;
  // Every thread runs this function, but only one may write the globals; the others wait until the
  // cache is filled. It happens once for all thread counts, so nothing may change the language or
  // clear the cache between them.
  std::call_once(set_up, [] {
    set_up_language(large_language_text());
    for (const std::string& text : cached_texts()) translation::translate(text);
  });
  const std::vector<std::string>& texts = cached_texts();
  // Threads start 97 texts apart, thread 7 at 679, so they do not all ask for the same entry in
  // step.
  std::size_t i = static_cast<std::size_t>(state.thread_index()) * 97;
  for (auto _ : state) {
    benchmark::DoNotOptimize(translation::translate(texts[i % texts.size()]));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TranslateCachedHitThreads)->ThreadRange(1, 8)->UseRealTime();

// The same lookups in a bare map that nobody writes: the ceiling for the cache.
void BM_BareMapHitThreads(benchmark::State& state) {
  static const std::unordered_map<std::string, std::string> map = [] {
    std::unordered_map<std::string, std::string> made;
    for (const std::string& text : cached_texts()) made.emplace(text, text + " translated");
    return made;
  }();
  const std::vector<std::string>& texts = cached_texts();
  std::size_t i = static_cast<std::size_t>(state.thread_index()) * 97;
  for (auto _ : state) {
    // The map was filled from the same texts, so the lookup always finds an entry and needs no
    // check for the end.
    auto it = map.find(texts[i % texts.size()]);
    // The copy is deliberate: it adds the cost of handing the caller a string of its own.
    benchmark::DoNotOptimize(std::string(it->second));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareMapHitThreads)->ThreadRange(1, 8)->UseRealTime();

}  // namespace

namespace {

constexpr int LOAD_FILE_LINES = 900000;  // about 50 MB

// A 50 MB language file on disk, written once.
const std::filesystem::path& large_language_file() {
  static const std::filesystem::path path = [] {
    auto file = std::filesystem::temp_directory_path() / "tarnwick_bench_50mb.lng";
    // The stream is a temporary that closes at the end of this statement, so the file is written
    // out before its path is returned.
    std::ofstream(file, std::ios::binary) << *language_text_of(LOAD_FILE_LINES);
    return file;
  }();
  return path;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Sizing the string first allows one read into one block; a buffer that grows would add to the
  // peak memory being reported. file_size throws if the file is missing.
  std::string data(std::filesystem::file_size(path), '\0');
  in.read(data.data(), static_cast<std::streamsize>(data.size()));
  return data;
}

// The base is what start_counting returned, so memory already in use is left out. MB means a
// million bytes: a peak of 150,000,000 over the base for a 50,000,000-byte file reports 150 and 3
// per file byte.
void report_memory(benchmark::State& state, std::size_t base, std::size_t file_size) {
  const double peak = static_cast<double>(translation_bench::stop_counting() - base);
  state.counters["peak_MB"] = peak / 1e6;
  state.counters["peak_per_file_byte"] = peak / static_cast<double>(file_size);
  state.counters["file_MB"] = static_cast<double>(file_size) / 1e6;
}

// The floor for a load: read the file, check it is UTF-8, split it into lines.
void BM_LoadLanguageFile50MBReference(benchmark::State& state) {
  // The path is fetched before counting starts, because the first call builds the whole text in
  // memory to write it.
  const auto& path = large_language_file();
  const std::size_t base = translation_bench::start_counting();
  for (auto _ : state) {
    const std::string data = read_file(path);
    benchmark::DoNotOptimize(common::is_valid_utf8(data));
    std::vector<std::string_view> lines;
    // The test allows start to equal the size, so "a\nb\n" gives "a", "b" and an empty last line,
    // and an empty file gives one empty line. Without a line end, end becomes the size and the
    // next start passes it, which ends the loop.
    for (std::size_t start = 0; start <= data.size();) {
      std::size_t end = data.find('\n', start);
      if (end == std::string::npos) end = data.size();
      lines.push_back(std::string_view(data).substr(start, end - start));
      start = end + 1;
    }
    benchmark::DoNotOptimize(lines.data());
  }
  report_memory(state, base, std::filesystem::file_size(path));
}
BENCHMARK(BM_LoadLanguageFile50MBReference)->Unit(benchmark::kMillisecond)->Iterations(2);

// A load as translate does it, the decipher aside: read, repair, then everything the first
// translation builds.
void BM_LoadLanguageFile50MB(benchmark::State& state) {
  const auto& path = large_language_file();
  set_up_language(std::make_shared<const std::string>("small=pequeno\n"));
  const std::size_t base = translation_bench::start_counting();
  for (auto _ : state) {
    std::string read = read_file(path);
    std::optional<std::string> repaired = translation::repaired_if_mis_read(read);
    // Either string is moved, not copied, so a second 50 MB block does not distort the time or the
    // peak.
    core::globals().lngdata =
        std::make_shared<const std::string>(repaired ? std::move(*repaired) : std::move(read));
    // The same text is translated in each iteration; without this the second could be answered
    // from the cache and build nothing.
    core::globals().transcache.clear();
    benchmark::DoNotOptimize(translation::translate("Nothing translates this text"));
    state.PauseTiming();
    // With the clock stopped, a tiny language is put in place and used once, so the next iteration
    // builds the large file's rules anew and does not hold two sets at its peak.
    core::globals().lngdata = std::string("small=pequeno\n");
    translation::translate("Drop the rules of the large file");
    state.ResumeTiming();
  }
  report_memory(state, base, std::filesystem::file_size(path));
}
BENCHMARK(BM_LoadLanguageFile50MB)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
