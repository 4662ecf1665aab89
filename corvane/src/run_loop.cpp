/*
 * Drives a running menu by polling: `pass` asks about keys, swipes and the controller hat in a
 * fixed order and acts on the menu through `m_`. An empty result tells `menu::run` to call again,
 * a value ends the run. The focus is brought into range before the callbacks run, and as these may
 * change the list, `choice` tests the index once more. Home and End serve both the master volume
 * and the jumps, and Shift tells the two uses apart.
 */
#include "run_loop.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/controller.h"
#include "core/errors.h"
#include "core/screen.h"
#include "volume_keys.h"
#include "window_muting.h"

namespace corvane {
namespace {

constexpr std::int64_t WINDOW_CHECK_MS = 500;
constexpr std::int64_t HAT_REPEAT_MS = 180;
constexpr int JUMP_COUNT = 5;

constexpr core::HatValue HAT_CENTRED{0, 0};
constexpr core::HatValue HAT_UP{0, 1};
constexpr core::HatValue HAT_DOWN{0, -1};
constexpr core::HatValue HAT_RIGHT{1, 0};
constexpr core::HatValue HAT_LEFT{-1, 0};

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
  // Without a controller every comparison is false, the centred one too. Both axes must match, so
  // a diagonal such as {1, 1} counts as none of the four directions.
  const std::shared_ptr<core::ControllerState>& stick = core::globals().stick;
  return stick && stick->get_hat(0) == value;
}

void clear_screen(menu& m) {
  if (!m.screen) return;
  SDL_Surface* surface = m.screen->surface();
  if (surface == nullptr) return;
  // The null rectangle means the whole surface, and the colour is first packed into that surface's
  // own pixel format.
  SDL_FillRect(surface, nullptr,
               SDL_MapRGB(surface->format, static_cast<Uint8>(m.bg_color.r),
                          static_cast<Uint8>(m.bg_color.g), static_cast<Uint8>(m.bg_color.b)));
  m.screen->present();
}

}  // namespace

// Both arguments are kept as references, so the menu and the ducking scope must outlive the loop.
run_loop::run_loop(menu& m, ducking_scope& ducking) : m_(m), ducking_(ducking) {
  ducking_.start_timer();
}

std::optional<run_result> run_loop::pass() {
  // Held to the end of the pass: the reference below stays valid even if a callback makes the core
  // swap its service.
  const std::shared_ptr<core::InputEvents> events_held = events_service();
  core::InputEvents& events = *events_held;
  events.process_events();
  core::Globals& state = core::globals();
  if (m_.dirty) m_.draw();
  keep_focus_in_list();
  master_volume_keys(events, state);
  pace_hat();
  check_window(state);
  run_callbacks();
  ducking_.refresh();
  music_volume_keys(events, state);
  moves(events);
  jumps(events);
  // With Enter and Escape in the same pass the choice wins, unless it gives no result, as on a
  // disabled entry. The letter search is reached only when neither ended the run.
  if (std::optional<run_result> chosen = choice(events)) return chosen;
  if (std::optional<run_result> left = leaving(events)) return left;
  m_.first_letter_search();
  return std::nullopt;
}

void run_loop::keep_focus_in_list() {
  const int count = static_cast<int>(m_.items.size());
  // With 5 entries a focus of 7 becomes 4. With none the upper bound is -1, equal to the lower
  // one, so the focus becomes -1 and the bounds stay in the order `std::clamp` requires.
  m_.position = std::clamp(m_.position, -1, std::max(count - 1, -1));
}

void run_loop::master_volume_keys(core::InputEvents& events, core::Globals& state) {
  if (events.key_holding(core::K_END) && shift_down(events)) lower_master_volume(state);
  if (events.key_holding(core::K_HOME) && shift_down(events)) raise_master_volume(state);
}

// A centred hat lets the next push move at once.
void run_loop::pace_hat() {
  if (hat_is(HAT_CENTRED)) menunavtimer_.force(HAT_REPEAT_MS);
}

void run_loop::check_window(core::Globals& state) {
  if (state.awindow != 1 || windowchecktimer_.elapsed() <= WINDOW_CHECK_MS) return;
  windowchecktimer_.restart();
  mute_while_window_inactive(state);
}

void run_loop::run_callbacks() {
  // A callback that replaces or clears itself stays alive to the end of its call.
  if (m_.callback) m_.callback(m_);
  // Tested after the first callback has returned, so that one may still set or clear this one for
  // the same pass.
  if (m_.callback2) m_.callback2();
}

void run_loop::music_volume_keys(core::InputEvents& events, core::Globals& state) {
  if (events.key_holding(core::K_PAGEUP)) step_music_volume(state, +1);
  if (events.key_holding(core::K_PAGEDOWN)) step_music_volume(state, -1);
}

// One entry up or down: a one-finger swipe, the arrow key without Shift, or the hat at its pace.
void run_loop::moves(core::InputEvents& events) {
  // The three inputs share one condition, so a swipe and a held key in one pass move one entry,
  // not two. Whichever it was restarts the stopwatch, and a hat held up moves again only after
  // more than 180 ms.
  if (events.is_swiped(core::Swipe::up, core::ONE_FINGER) ||
      (!shift_down(events) && events.key_holding(core::K_UP)) ||
      (hat_is(HAT_UP) && menunavtimer_.elapsed() > HAT_REPEAT_MS)) {
    menunavtimer_.restart();
    m_.cycle(1);
  }
  if (events.is_swiped(core::Swipe::down, core::ONE_FINGER) ||
      (!shift_down(events) && events.key_holding(core::K_DOWN)) ||
      (hat_is(HAT_DOWN) && menunavtimer_.elapsed() > HAT_REPEAT_MS)) {
    menunavtimer_.restart();
    m_.cycle(2);
  }
}

// To an end of the list (two-finger swipes left and right, Home and End without Shift), or by
// several entries (two-finger swipes up and down).
void run_loop::jumps(core::InputEvents& events) {
  if (events.is_swiped(core::Swipe::left, core::TWO_FINGERS)) jump_to(0);
  if (events.is_swiped(core::Swipe::right, core::TWO_FINGERS)) {
    // For an empty list this passes 0 - 1 = -1, which is "no focus".
    jump_to(static_cast<int>(m_.items.size()) - 1);
  }
  if (events.is_swiped(core::Swipe::up, core::TWO_FINGERS)) m_.cycle_jump(1, JUMP_COUNT);
  if (events.is_swiped(core::Swipe::down, core::TWO_FINGERS)) m_.cycle_jump(2, JUMP_COUNT);
  if (!shift_down(events) && events.key_pressed(core::K_HOME)) jump_to(0);
  if (!shift_down(events) && events.key_pressed(core::K_END)) {
    jump_to(static_cast<int>(m_.items.size()) - 1);
  }
}

void run_loop::jump_to(int focus) {
  m_.at_edge = false;
  m_.position = focus;
  m_._update_scroll();
  m_.speak_item();
}

std::optional<run_result> run_loop::choice(core::InputEvents& events) {
  if (m_.position < 0 ||
      !(events.key_pressed(core::K_RETURN) || events.key_pressed(core::K_KP_ENTER) ||
        events.is_direct_double_tapped() || hat_is(HAT_RIGHT)) ||
      !m_.select_with_enter) {
    return std::nullopt;
  }
  waitjoyhat();
  m_.play(m_.enter_sound);
  if (m_.position >= static_cast<int>(m_.items.size())) {
    // A callback shortened the list in this pass.
    ducking_.end();
    return 0;
  }
  const std::shared_ptr<menu_item> chosen = m_.items[static_cast<std::size_t>(m_.position)];
  // The enter sound has played by now, but the run goes on: the screen and the ducking are left as
  // they are, because `close` comes only after this test.
  if (!chosen->enabled) return std::nullopt;
  m_.selected_with_shift = shift_is_down();
  close();
  if (m_.return_type == menu_object) return chosen;
  // Counted from 1, so the third entry, at position 2, gives 3. That keeps 0 free for a run that
  // ends without a choice.
  return m_.position + 1;
}

std::optional<run_result> run_loop::leaving(core::InputEvents& events) {
  // A list emptied during the run ends it here without a key press, but only when escape is
  // allowed.
  if (!m_.allow_escape ||
      !(m_.items.empty() || events.key_pressed(core::K_ESCAPE) || hat_is(HAT_LEFT))) {
    return std::nullopt;
  }
  waitjoyhat();
  m_.play(m_.escape_sound);
  close();
  return 0;
}

void run_loop::close() {
  clear_screen(m_);
  ducking_.end();
}

}  // namespace corvane
