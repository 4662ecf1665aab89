#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>

#include "core/controller.h"
#include "core/errors.h"
#include "core/events.h"
#include "core/globals.h"
#include "core/sound.h"
#include "core/speech.h"
#include "core/timer.h"
#include "core/window.h"
#include "corvane/errors.h"
#include "corvane/menu.h"

namespace corvane {
namespace {

constexpr std::string_view REOPEN_INTRO = "prevmenu";
constexpr double FONT_SHARE = 0.06;
constexpr double MASTER_VOLUME_STEP = 0.1;
constexpr double MASTER_VOLUME_LOW = 0.1;
constexpr double MASTER_VOLUME_HIGH = 1.1;
constexpr double MUTED_GAIN = 1e-08;
constexpr double MUSIC_VOLUME_HIGH = 0;
constexpr double MUSIC_VOLUME_LOW = -50;
constexpr std::int64_t WINDOW_CHECK_MS = 500;
constexpr std::int64_t HAT_REPEAT_MS = 180;
constexpr std::int64_t DUCKING_REFRESH_MS = 30;
constexpr int JUMP_COUNT = 5;

constexpr core::HatValue HAT_CENTRED{0, 0};
constexpr core::HatValue HAT_UP{0, 1};
constexpr core::HatValue HAT_DOWN{0, -1};
constexpr core::HatValue HAT_RIGHT{1, 0};
constexpr core::HatValue HAT_LEFT{-1, 0};

// The media ducking that one run began: refreshed while the menu runs and ended at every way
// out of the run, a failure included, so outside media never stays lowered.
class ducking_scope {
 public:
  explicit ducking_scope(core::Globals& state) {
    if (state.begin_youtube_ducking) {
      state.begin_youtube_ducking();
      active_ = true;
    }
  }
  ~ducking_scope() {
    if (!active_) return;
    try {
      end();
    } catch (...) {
      // Only reached while a failure of the run unwinds: that failure is the one to report.
    }
  }
  ducking_scope(const ducking_scope&) = delete;
  ducking_scope& operator=(const ducking_scope&) = delete;

  void refresh() {
    if (!active_ || timer_.elapsed() < DUCKING_REFRESH_MS) return;
    timer_.restart();
    if (const auto& apply = core::globals().apply_youtube_ducking_if_needed) apply();
  }

  // Ends the ducking on a return of the run.
  void end() {
    if (!active_) return;
    active_ = false;
    if (const auto& finish = core::globals().end_youtube_ducking) finish();
  }

  void start_timer() { timer_ = core::timer(); }

 private:
  bool active_ = false;
  core::timer timer_;
};

// The event service, taken once per pass: the loop asks it a few hundred questions a pass.
std::shared_ptr<core::InputEvents> events_service() {
  std::shared_ptr<core::InputEvents> events = core::input_events();
  if (!events) throw core::ServiceMissing("input event service");
  return events;
}

bool shift_down(core::InputEvents& events) {
  return events.key_down(core::K_LSHIFT) || events.key_down(core::K_RSHIFT);
}

bool hat_is(core::HatValue value) {
  const std::shared_ptr<core::ControllerState>& stick = core::globals().stick;
  return stick && stick->get_hat(0) == value;
}

void set_gain(double gain) { core::listener()->_set_gain(gain); }

void after_master_volume_step(core::Globals& state) {
  set_gain(state.mastervolume);
  core::writeprefs();
  if (state.p) state.p->play_stationary("menumove2.ogg", false);
}

void lower_master_volume(core::Globals& state) {
  if (state.mastervolume < MASTER_VOLUME_LOW) {
    core::speak("game sounds muted");
    return;
  }
  state.mastervolume -= MASTER_VOLUME_STEP;
  state.mastervolume2 -= MASTER_VOLUME_STEP;
  if (state.mastervolume < MASTER_VOLUME_LOW) core::speak("game sounds muted");
  after_master_volume_step(state);
}

void raise_master_volume(core::Globals& state) {
  if (state.mastervolume >= MASTER_VOLUME_HIGH) {
    core::speak("max volume");
    return;
  }
  state.mastervolume += MASTER_VOLUME_STEP;
  state.mastervolume2 += MASTER_VOLUME_STEP;
  if (state.mastervolume == MASTER_VOLUME_HIGH) core::speak("max volume");
  after_master_volume_step(state);
}

// Page Up (+1) or Page Down (-1): the music volume within its bounds, saved; the core's second
// sound object `s` likewise, unsaved.
void step_music_volume(core::Globals& state, int direction) {
  auto step = [&](core::SoundObject& sound) {
    if (direction > 0 && sound.volume() < MUSIC_VOLUME_HIGH) sound.set_volume(sound.volume() + 1);
    if (direction < 0 && sound.volume() > MUSIC_VOLUME_LOW) sound.set_volume(sound.volume() - 1);
  };
  if (state.mus && state.mus->player() != nullptr) {
    step(*state.mus);
    state.menumusvol = state.mus->volume();
    core::writeprefs();
  }
  if (state.s && state.s->player() != nullptr) step(*state.s);
}

void start_music(core::Globals& state, const std::string& music) {
  if (music.empty()) return;
  std::shared_ptr<core::SoundObject>& mus = state.mus;
  if (mus && mus->player() != nullptr && !mus->player()->playing()) {
    // The file loaded before resumes, whatever music names now.
    mus->set_volume(state.menumusvol);
    mus->player()->set_stationary(true);
    mus->play_looped();
    return;
  }
  if (!mus) mus = core::sound();
  if (!mus) throw std::runtime_error("the sound layer made no sound object for the menu music");
  if (mus->player() == nullptr) {
    mus->load(music);
    mus->set_volume(state.menumusvol);
    if (mus->player() != nullptr) {
      mus->player()->set_stationary(true);
      mus->play_looped();
    }
  }
}

void clear_screen(menu& m) {
  if (!m.screen) return;
  SDL_Surface* surface = m.screen->surface();
  if (surface == nullptr) return;
  SDL_FillRect(surface, nullptr,
               SDL_MapRGB(surface->format, static_cast<Uint8>(m.bg_color.r),
                          static_cast<Uint8>(m.bg_color.g), static_cast<Uint8>(m.bg_color.b)));
  m.screen->present();
}

// Makes the shared fonts when they are missing. False, after the one log line, when the font
// cannot be made.
bool prepare_fonts(int width, int height) {
  render_state& state = shared_render_state();
  if (state.font) return true;
  const int size = static_cast<int>(std::min(width, height) * FONT_SHARE);
  try {
    auto font = open_builtin_font(size);
    auto title_font = open_builtin_font(size);
    state.font = std::move(font);
    state.title_font = std::move(title_font);
  } catch (const font_error& failure) {
    // The window layer belongs to the game core and stays up; only this menu gives up.
    std::cout << "CRITICAL: Failed to load built-in font: " << failure.what() << std::endl;
    return false;
  }
  return true;
}

}  // namespace

run_result menu::run(std::optional<std::string> intro, bool is_intro_tts, int starting_position) {
  core::Globals& state = core::globals();
  screen = core::game_screen();
  const bool reopening = intro == REOPEN_INTRO;
  if (!reopening) last_intro = intro;
  if (items.empty()) return {};
  selected_with_shift = false;
  ducking_scope ducking(state);
  if (items.size() == 1) wrap = true;

  if (SDL_Surface* surface = screen ? screen->surface() : nullptr) {
    const int width = surface->w;
    const int height = surface->h;
    if (!prepare_fonts(width, height)) {
      ducking.end();
      return {};
    }
    title = intro;
    title_y = static_cast<int>(height * 0.05);
    list_top_y = static_cast<int>(height * 0.25);
    list_bottom_y = static_cast<int>(height * 0.9);
    item_height = shared_render_state().font->height() + static_cast<int>(height * 0.015);
    list_left_x = static_cast<int>(width * 0.15);
    view_offset = 0;
    bg_color = {0, 0, 0};
    text_color = {255, 255, 255};
    highlight_color = {200, 20, 20};
    disabled_color = {255, 255, 255};
    title_color = {255, 255, 255};
  }

  start_music(state, music);
  at_edge = false;
  if (!reopening) {
    play(open_sound);
    // Below -1 no entry could be meant; -1 is "no focus".
    position = std::max(starting_position, -1);
    _update_scroll();
  }

  std::shared_ptr<core::SoundObject> intro_sound;  // held so that it plays to its end
  if (intro && !intro->empty() && !reopening) {
    if (!is_intro_tts) {
      intro_sound = core::Sound();
      intro_sound->load(*intro);
      intro_sound->play();
    } else if (position == -1) {
      core::speak(*intro);
    } else {
      core::speak(*intro, false, false);
      // The entry is in the player's language already.
      core::speak(return_speak_item(), false, true);
    }
  }

  dirty = true;
  core::timer windowchecktimer;
  core::timer menunavtimer;
  ducking.start_timer();
  if (state.menuwrap == 1) wrap = true;
  if (state.menuwrap == 0) wrap = false;

  for (;;) {
    const std::shared_ptr<core::InputEvents> events_held = events_service();
    core::InputEvents& events = *events_held;
    events.process_events();
    core::Globals& g = core::globals();
    if (dirty) draw();

    const int count = static_cast<int>(items.size());
    position = std::clamp(position, -1, std::max(count - 1, -1));

    if (events.key_holding(core::K_END) && shift_down(events)) lower_master_volume(g);
    if (events.key_holding(core::K_HOME) && shift_down(events)) raise_master_volume(g);

    if (hat_is(HAT_CENTRED)) menunavtimer.force(HAT_REPEAT_MS);

    if (g.awindow == 1 && windowchecktimer.elapsed() > WINDOW_CHECK_MS) {
      windowchecktimer.restart();
      const bool active = core::is_game_window_active();
      if (!g.muted && !active) {
        set_gain(MUTED_GAIN);
        g.muted = true;
      } else if (g.muted && active) {
        set_gain(g.mastervolume);
        g.muted = false;
      }
    }

    // A callback that replaces or clears itself stays alive to the end of its call.
    if (callback) callback(*this);
    if (callback2) callback2();

    ducking.refresh();

    if (events.key_holding(core::K_PAGEUP)) step_music_volume(g, +1);
    if (events.key_holding(core::K_PAGEDOWN)) step_music_volume(g, -1);

    if (events.is_swiped(core::Swipe::up, core::ONE_FINGER) ||
        (!shift_down(events) && events.key_holding(core::K_UP)) ||
        (hat_is(HAT_UP) && menunavtimer.elapsed() > HAT_REPEAT_MS)) {
      menunavtimer.restart();
      cycle(1);
    }
    if (events.is_swiped(core::Swipe::down, core::ONE_FINGER) ||
        (!shift_down(events) && events.key_holding(core::K_DOWN)) ||
        (hat_is(HAT_DOWN) && menunavtimer.elapsed() > HAT_REPEAT_MS)) {
      menunavtimer.restart();
      cycle(2);
    }

    auto jump_to = [&](int focus) {
      at_edge = false;
      position = focus;
      _update_scroll();
      speak_item();
    };
    if (events.is_swiped(core::Swipe::left, core::TWO_FINGERS)) jump_to(0);
    if (events.is_swiped(core::Swipe::right, core::TWO_FINGERS)) {
      jump_to(static_cast<int>(items.size()) - 1);
    }
    if (events.is_swiped(core::Swipe::up, core::TWO_FINGERS)) cycle_jump(1, JUMP_COUNT);
    if (events.is_swiped(core::Swipe::down, core::TWO_FINGERS)) cycle_jump(2, JUMP_COUNT);
    if (!shift_down(events) && events.key_pressed(core::K_HOME)) jump_to(0);
    if (!shift_down(events) && events.key_pressed(core::K_END)) {
      jump_to(static_cast<int>(items.size()) - 1);
    }

    if (position >= 0 &&
        (events.key_pressed(core::K_RETURN) || events.key_pressed(core::K_KP_ENTER) ||
         events.is_direct_double_tapped() || hat_is(HAT_RIGHT)) &&
        select_with_enter) {
      waitjoyhat();
      play(enter_sound);
      if (position >= static_cast<int>(items.size())) {
        // A callback shortened the list in this pass.
        ducking.end();
        return 0;
      }
      const std::shared_ptr<menu_item> chosen = items[static_cast<std::size_t>(position)];
      if (chosen->enabled) {
        selected_with_shift = shift_is_down();
        clear_screen(*this);
        ducking.end();
        if (return_type == menu_object) return chosen;
        return position + 1;
      }
    }

    if (allow_escape && (items.empty() || events.key_pressed(core::K_ESCAPE) || hat_is(HAT_LEFT))) {
      waitjoyhat();
      play(escape_sound);
      clear_screen(*this);
      ducking.end();
      return 0;
    }

    first_letter_search();
  }
}

}  // namespace corvane
