// Warm redraw of a full-HD menu of 50 entries: every line comes from the render cache, so a
// redraw is the fill and the alpha blits of cached text. BM_WarmRedraw draws as the menus do;
// BM_WarmRedrawReference draws the same menu from the same cached surfaces with their run-length
// encoding turned off, blending every pixel of every line. Target: at most 0.6x the reference.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/screen.h"
#include "core_standin/standin.h"
#include "corvane/menu.h"
#include "corvane/rendering.h"

namespace {

// The built-in font, keeping every surface it renders so the benchmark can inspect the cache's.
class RecordingFont : public corvane::text_font {
 public:
  explicit RecordingFont(std::shared_ptr<corvane::text_font> font) : font_(std::move(font)) {}
  int height() const override { return font_->height(); }
  int width_of(const std::string& text) override { return font_->width_of(text); }
  corvane::surface_ptr render(const std::string& text, corvane::rgb color) override {
    rendered.push_back(font_->render(text, color));
    return rendered.back();
  }
  std::vector<corvane::surface_ptr> rendered;

 private:
  std::shared_ptr<corvane::text_font> font_;
};

// A 1920x1080 menu on the stand-in core, drawn once so that both caches are warm.
class WarmFullHdMenu {
 public:
  explicit WarmFullHdMenu(bool run_length_encoded) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    core_standin::install();
    corvane::reset_render_state();
    target_ = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_XRGB8888);
    font_ = std::make_shared<RecordingFont>(corvane::open_builtin_font(64));
    corvane::shared_render_state().font = font_;
    corvane::shared_render_state().title_font = font_;
    menu_ = std::make_unique<corvane::menu>();
    char text[128];
    for (int i = 0; i < 50; ++i) {
      std::snprintf(text, sizeof text, "%c entry number %d, with a few more words to wrap",
                    'a' + i % 26, i);
      menu_->add_item_tts(text, corvane::item_name{i});
    }
    menu_->screen = core::surface_screen(target_);
    menu_->title = "Main menu";
    menu_->title_y = 54;
    menu_->list_top_y = 270;
    menu_->list_bottom_y = 972;
    menu_->item_height = font_->height() + 16;
    menu_->list_left_x = 288;
    menu_->position = 3;
    menu_->draw();
    if (!run_length_encoded) {
      for (const corvane::surface_ptr& line : font_->rendered) SDL_SetSurfaceRLE(line.get(), 0);
      menu_->draw();
    }
  }
  ~WarmFullHdMenu() {
    menu_.reset();
    corvane::reset_render_state();
    SDL_FreeSurface(target_);
    core_standin::shutdown();
  }
  WarmFullHdMenu(const WarmFullHdMenu&) = delete;
  WarmFullHdMenu& operator=(const WarmFullHdMenu&) = delete;

  void draw() { menu_->draw(); }

  // How many of the cached lines are blitted run-length encoded.
  int encoded_lines() const {
    int encoded = 0;
    for (const corvane::surface_ptr& line : font_->rendered) {
      encoded += (line->flags & SDL_RLEACCEL) != 0;
    }
    return encoded;
  }
  int lines() const { return static_cast<int>(font_->rendered.size()); }

 private:
  SDL_Surface* target_;
  std::shared_ptr<RecordingFont> font_;
  std::unique_ptr<corvane::menu> menu_;
};

void warm_redraws(benchmark::State& state, bool run_length_encoded) {
  WarmFullHdMenu menu(run_length_encoded);
  for (auto _ : state) menu.draw();
  state.counters["lines"] = menu.lines();
  state.counters["encoded_lines"] = menu.encoded_lines();
}

void BM_WarmRedraw(benchmark::State& state) { warm_redraws(state, true); }
BENCHMARK(BM_WarmRedraw)->Unit(benchmark::kMillisecond);

void BM_WarmRedrawReference(benchmark::State& state) { warm_redraws(state, false); }
BENCHMARK(BM_WarmRedrawReference)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
