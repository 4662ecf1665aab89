#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/globals.h"
#include "core/screen.h"
#include "core/sound.h"
#include "core/speech.h"
#include "corvane/menu.h"
#include "ducking_scope.h"
#include "menu_music.h"
#include "run_layout.h"
#include "run_loop.h"

namespace corvane {
namespace {

constexpr std::string_view REOPEN_INTRO = "prevmenu";

// The open sound, then the focus to start at and the view scrolled to it.
void open_at(menu& m, int starting_position) {
  m.play(m.open_sound);
  // Below -1 no entry could be meant; -1 is "no focus".
  m.position = std::max(starting_position, -1);
  m._update_scroll();
}

// Speaks the intro (with the focused entry after it), or plays it when it is a sound file; the
// sound object comes back to be held until the run returns, so that it plays to its end.
std::shared_ptr<core::SoundObject> announce_intro(menu& m, const std::string& intro,
                                                  bool is_intro_tts) {
  if (!is_intro_tts) {
    std::shared_ptr<core::SoundObject> intro_sound = core::Sound();
    intro_sound->load(intro);
    intro_sound->play();
    return intro_sound;
  }
  if (m.position == -1) {
    core::speak(intro);
  } else {
    core::speak(intro, false, false);
    // The entry is in the player's language already.
    core::speak(m.return_speak_item(), false, true);
  }
  return nullptr;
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
  if (!lay_out_on_screen(*this, intro)) {
    ducking.end();
    return {};
  }
  start_menu_music(state, music);
  at_edge = false;
  if (!reopening) open_at(*this, starting_position);
  std::shared_ptr<core::SoundObject> intro_sound;  // held so that it plays to its end
  if (intro && !intro->empty() && !reopening) {
    intro_sound = announce_intro(*this, *intro, is_intro_tts);
  }

  dirty = true;
  run_loop loop(*this, ducking);
  if (state.menuwrap == 1) wrap = true;
  if (state.menuwrap == 0) wrap = false;
  for (;;) {
    if (std::optional<run_result> result = loop.pass()) return *std::move(result);
  }
}

}  // namespace corvane
