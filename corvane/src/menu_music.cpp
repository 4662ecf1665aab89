/*
 * Brings the shared menu music into play: a loaded but silent player resumes, a missing one is
 * created and loaded, and one already playing is left untouched.
 */
#include "menu_music.h"

#include <memory>
#include <stdexcept>

#include "core/sound.h"

namespace corvane {

void start_menu_music(core::Globals& state, const std::string& music) {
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
    // Loading may leave the object without a player, in which case the menu goes on without music.
    if (mus->player() != nullptr) {
      mus->player()->set_stationary(true);
      mus->play_looped();
    }
  }
}

}  // namespace corvane
