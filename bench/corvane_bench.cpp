// Menu speed. Each target is shown beside a reference measured in the same run:
// - an idle pass of run (100 entries, a core whose every call costs nothing) beside the bare
//   key questions such a pass must ask, with the heap allocations of a pass (allocs_per_pass,
//   target 0), also with both callbacks set to callables too large to be stored inline;
// - a warm redraw of 50 entries at 1920x1080 beside a cold one, with the text measurements and
//   renders counted per drawing;
// - a first-letter key press in 1,000 entries with texts that need full Unicode lower-casing
//   beside the same press on ASCII texts (its Reference; target <= 15x);
// - the bytes the render cache holds after 10,000 distinct entry texts, against its budget;
// - the processor share of an idle menu on the stand-in core (CPU time against real time).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/events.h"
#include "core/globals.h"
#include "core/screen.h"
#include "core/sound.h"
#include "core/speech.h"
#include "core/testing/null_sound.h"
#include "core/window.h"
#include "core_standin/standin.h"
#include "corvane/menu.h"
#include "corvane/rendering.h"

// Heap allocations of the whole process (corvane_bench_allocations.cpp).
namespace corvane_bench {
extern std::atomic<std::int64_t> allocations;
}  // namespace corvane_bench

namespace {

using corvane::item_name;
using corvane::menu;

// --- A core whose every call costs nothing ------------------------------------------------

class NullSpeech : public core::Speech {
 public:
  void speak(const std::string&, const core::SpeakOptions&) override {}
};

// Input that answers "nothing happened" until the benchmark has run enough passes, then
// presses Escape; or presses one key in every pass.
class BenchInput : public core::InputEvents, public core::GameWindow {
 public:
  void process_events() override {
    if (state_ != nullptr && !state_->KeepRunning()) escape_ = true;
  }
  bool key_pressed(int key) override { return (escape_ && key == core::K_ESCAPE) || key == key_; }
  bool key_down(int) override { return false; }
  bool key_holding(int) override { return false; }
  bool is_swiped(core::Swipe, int) override { return false; }
  bool is_direct_double_tapped() override { return false; }
  bool is_game_window_active() override { return true; }

  void drive(benchmark::State* state) {
    state_ = state;
    escape_ = false;
  }
  void press(int key) { key_ = key; }

 private:
  benchmark::State* state_ = nullptr;
  bool escape_ = false;
  int key_ = -1;
};

struct NullCore {
  NullCore() {
    core::install_globals(std::make_unique<core::Globals>());
    core::install_sound_layer(std::make_shared<core::testing::NullSoundLayer>());
    core::install_speech(std::make_shared<NullSpeech>());
    core::install_input_events(input);
    core::install_game_window(input);
    core::globals().p = std::make_shared<core::testing::NullPool>();
    core::globals().writeprefs = [] {};
  }
  ~NullCore() {
    core::install_globals(std::make_unique<core::Globals>());
    core::install_sound_layer(nullptr);
    core::install_speech(nullptr);
    core::install_input_events(nullptr);
    core::install_game_window(nullptr);
  }
  std::shared_ptr<BenchInput> input = std::make_shared<BenchInput>();
};

std::unique_ptr<menu> menu_of(int entries, const char* format) {
  auto m = std::make_unique<menu>();
  char text[128];
  for (int i = 0; i < entries; ++i) {
    std::snprintf(text, sizeof text, format, 'a' + i % 26, i);
    m->add_item_tts(text, item_name{i});
  }
  return m;
}

void idle_passes(benchmark::State& state, menu& m, NullCore& null_core) {
  null_core.input->drive(&state);
  const std::int64_t before = corvane_bench::allocations.load();
  m.run(std::nullopt, true, 50);
  state.counters["allocs_per_pass"] =
      static_cast<double>(corvane_bench::allocations.load() - before) /
      static_cast<double>(state.iterations());
}

void BM_IdlePassOfRun(benchmark::State& state) {
  NullCore null_core;
  auto m = menu_of(100, "%c entry number %d");
  idle_passes(state, *m, null_core);
}
BENCHMARK(BM_IdlePassOfRun);

// Both callbacks hold more than a std::function stores inline.
void BM_IdlePassOfRunWithCallbacks(benchmark::State& state) {
  NullCore null_core;
  auto m = menu_of(100, "%c entry number %d");
  std::array<std::int64_t, 8> seen{};
  std::int64_t calls = 0;
  m->callback = [seen, &calls](menu&) mutable { calls += ++seen[0]; };
  m->callback2 = [seen, &calls]() mutable { calls += ++seen[1]; };
  idle_passes(state, *m, null_core);
  benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_IdlePassOfRunWithCallbacks);

// The floor of an idle pass: the key, gesture and search questions it asks, and nothing else.
void BM_IdlePassKeyQuestionsOnly(benchmark::State& state) {
  NullCore null_core;
  core::InputEvents& events = *null_core.input;
  for (auto _ : state) {
    events.process_events();
    int answers = 0;
    for (int key = 0; key < 256; ++key) answers += events.key_pressed(key);
    for (int q = 0; q < 24; ++q) answers += events.key_holding(q) + events.key_down(q);
    benchmark::DoNotOptimize(answers);
  }
}
BENCHMARK(BM_IdlePassKeyQuestionsOnly);

// --- Drawing -------------------------------------------------------------------------------

// The real font, counting what it is asked to measure and render.
class CountingFont : public corvane::text_font {
 public:
  explicit CountingFont(std::shared_ptr<corvane::text_font> font) : font_(std::move(font)) {}
  int height() const override { return font_->height(); }
  int width_of(const std::string& text) override {
    ++measures;
    return font_->width_of(text);
  }
  corvane::surface_ptr render(const std::string& text, corvane::rgb color) override {
    ++renders;
    return font_->render(text, color);
  }
  long measures = 0;
  long renders = 0;

 private:
  std::shared_ptr<corvane::text_font> font_;
};

struct FullHdMenu {
  FullHdMenu() {
    corvane::reset_render_state();
    surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_XRGB8888);
    font = std::make_shared<CountingFont>(corvane::open_builtin_font(64));
    corvane::shared_render_state().font = font;
    corvane::shared_render_state().title_font = font;
    m = menu_of(50, "%c entry number %d, with a few more words to wrap");
    m->screen = core::surface_screen(surface);
    m->title = "Main menu";
    m->title_y = 54;
    m->list_top_y = 270;
    m->list_bottom_y = 972;
    m->item_height = font->height() + 16;
    m->list_left_x = 288;
    m->position = 3;
  }
  ~FullHdMenu() {
    m.reset();
    corvane::reset_render_state();
    SDL_FreeSurface(surface);
  }
  SDL_Surface* surface;
  std::shared_ptr<CountingFont> font;
  std::unique_ptr<menu> m;
};

void BM_RedrawWarm(benchmark::State& state) {
  NullCore null_core;
  FullHdMenu hd;
  hd.m->draw();
  const long measures = hd.font->measures;
  const long renders = hd.font->renders;
  for (auto _ : state) hd.m->draw();
  state.counters["measures_per_draw"] =
      static_cast<double>(hd.font->measures - measures) / static_cast<double>(state.iterations());
  state.counters["renders_per_draw"] =
      static_cast<double>(hd.font->renders - renders) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RedrawWarm)->Unit(benchmark::kMillisecond);

void BM_RedrawCold(benchmark::State& state) {
  NullCore null_core;
  FullHdMenu hd;
  for (auto _ : state) {
    state.PauseTiming();
    corvane::shared_render_state().TEXT_CACHE.clear();
    corvane::shared_render_state().WRAPPED_TEXT_CACHE.clear();
    state.ResumeTiming();
    hd.m->draw();
  }
  state.counters["renders_per_draw"] =
      static_cast<double>(hd.font->renders) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RedrawCold)->Unit(benchmark::kMillisecond);

// --- First-letter search -------------------------------------------------------------------

void first_letter_presses(benchmark::State& state, const char* format) {
  NullCore null_core;
  auto m = menu_of(1000, format);
  m->position = 0;
  null_core.input->press('q');
  for (auto _ : state) m->first_letter_search();
  null_core.input->press(-1);
}

void BM_FirstLetterKeyPress(benchmark::State& state) {
  first_letter_presses(state, "%c entry number %d");
}
BENCHMARK(BM_FirstLetterKeyPress)->Unit(benchmark::kMicrosecond);

// Texts that begin with Cyrillic: no entry matches, and each needs ICU's lower-casing.
void BM_FirstLetterKeyPressUnicodeTexts(benchmark::State& state) {
  first_letter_presses(state, "\xD0\x9F%c entry number %d");
}
BENCHMARK(BM_FirstLetterKeyPressUnicodeTexts)->Unit(benchmark::kMicrosecond);

// The same press as above on ASCII texts of the same shape.
void BM_FirstLetterKeyPressUnicodeTextsReference(benchmark::State& state) {
  first_letter_presses(state, "Z%c entry number %d");
}
BENCHMARK(BM_FirstLetterKeyPressUnicodeTextsReference)->Unit(benchmark::kMicrosecond);

// --- Render cache memory -------------------------------------------------------------------

void BM_RenderCacheAfter10000Texts(benchmark::State& state) {
  corvane::reset_render_state();
  auto font = corvane::open_builtin_font(64);
  auto& cache = corvane::shared_render_state().TEXT_CACHE;
  std::size_t peak = 0;
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      const std::string text = "Player " + std::to_string(i) + " was last active 3 hours ago.";
      corvane::get_wrapped_lines(text, *font, 1728);
      corvane::get_rendered_text(text, *font, {255, 255, 255});
      peak = std::max(peak, cache.bytes());
    }
  }
  state.counters["held_MiB"] = static_cast<double>(cache.bytes()) / (1 << 20);
  state.counters["peak_MiB"] = static_cast<double>(peak) / (1 << 20);
  state.counters["bound_MiB"] = static_cast<double>(cache.byte_limit()) / (1 << 20);
  state.counters["surfaces_held"] = static_cast<double>(cache.size());
  state.counters["wrapped_KiB"] =
      static_cast<double>(corvane::shared_render_state().WRAPPED_TEXT_CACHE.bytes()) / 1024;
  corvane::reset_render_state();
}
BENCHMARK(BM_RenderCacheAfter10000Texts)->Iterations(1)->Unit(benchmark::kSecond);

// --- An idle menu on the stand-in core -----------------------------------------------------

double process_cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_IdleMenuOnStandinCore(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  core_standin::install();
  corvane::reset_render_state();
  for (auto _ : state) {
    auto m = menu_of(100, "%c entry number %d");
    // Measured from the first pass, once the fonts are made and the menu drawn, for 2 s of
    // idling; then the menu is left with Escape through SDL's queue.
    Uint64 start = 0;
    double cpu_start = 0;
    double cpu_share = 0;
    m->callback2 = [&] {
      if (start == 0) {
        start = SDL_GetTicks64();
        cpu_start = process_cpu_seconds();
        return;
      }
      const Uint64 idle_ms = SDL_GetTicks64() - start;
      if (idle_ms < 2000 || cpu_share > 0) return;
      cpu_share = (process_cpu_seconds() - cpu_start) / (static_cast<double>(idle_ms) / 1000.0);
      SDL_Event escape{};
      escape.type = SDL_KEYDOWN;
      escape.key.state = SDL_PRESSED;
      escape.key.keysym.sym = SDLK_ESCAPE;
      SDL_PushEvent(&escape);
    };
    m->run("Main menu");
    state.counters["cpu_percent_of_one_core"] = 100.0 * cpu_share;
  }
  corvane::reset_render_state();
  core_standin::shutdown();
}
BENCHMARK(BM_IdleMenuOnStandinCore)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
