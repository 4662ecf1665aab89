#pragma once
// The menu music, shared by every menu through the game state's `mus`: a run starts it, resumes
// it when it was stopped, or leaves it playing.

#include <string>

#include "core/globals.h"

namespace corvane {

// Nothing for an empty music name. A stopped music resumes the file it loaded before, whatever
// music names now; a missing sound object is made and loads music. Raises std::runtime_error
// when the sound layer makes no sound object.
void start_menu_music(core::Globals& state, const std::string& music);

}  // namespace corvane
