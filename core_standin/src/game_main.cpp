#include <SDL.h>

#include "core/events.h"
#include "core/speech.h"
#include "core_standin/game.h"
#include "core_standin/standin.h"
#include "buffer_snapshot.h"
#include "key_script.h"

namespace core_standin {

namespace {

// Frames of the stand-in's own loop, outside any menu.
constexpr Uint32 FRAME_MS = 10;

}  // namespace

void main() {
  load_buffer_snapshot();
  core::speak("Welcome to Tarnwick.");
  while (!quit_requested()) {
    core::process_events();
    if (core::key_pressed(SDLK_ESCAPE) || key_script_finished()) break;
    SDL_Delay(FRAME_MS);
  }
  core::speak("Goodbye.");
}

}  // namespace core_standin
