#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "clipboard.h"
#include "core/cipher.h"
#include "core/clipboard.h"
#include "core/data_folder.h"
#include "core/errors.h"
#include "core/events.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/rotation.h"
#include "core/sound.h"
#include "core/speech.h"
#include "core/window.h"
#include "core_standin/data_folder.h"
#include "core_standin/files.h"
#include "core_standin/network.h"
#include "core_standin/settings_store.h"
#include "core_standin/standin.h"
#include "game_loop.h"
#include "sdl_input.h"
#include "silent_sound.h"
#include "standin_rotation.h"
#include "stdout_speech.h"

namespace core_standin {
namespace {

inline constexpr int WINDOW_WIDTH = 800;
inline constexpr int WINDOW_HEIGHT = 600;

struct Standin {
  SDL_Window* window = nullptr;
  std::shared_ptr<SdlInput> input;
};

// Built on the first call, so it does not depend on the order in which other static objects are
// initialised.
Standin& standin() {
  static Standin instance;
  return instance;
}

SDL_Window* open_window() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw core::SDLError(std::string("cannot start the window layer: ") + SDL_GetError());
  }
  SDL_Window* window =
      SDL_CreateWindow("Tarnwick", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, WINDOW_WIDTH,
                       WINDOW_HEIGHT, SDL_WINDOW_SHOWN);
  if (window == nullptr) {
    // The message is copied before the subsystem is shut down, since later SDL calls may replace
    // SDL's error text.
    const std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw core::SDLError("cannot open the game window: " + error);
  }
  return window;
}

// The player's translation languages, which a real core keeps with the player's preferences:
// TARNWICK_STANDIN_LANGUAGES holds the source and the target name ("english arabic"), used for
// the lines shown and for replies alike.
void choose_translation_languages(core::Globals& state) {
  const char* chosen = std::getenv("TARNWICK_STANDIN_LANGUAGES");
  if (chosen == nullptr) return;
  std::istringstream words(chosen);
  std::string source;
  std::string target;
  std::string extra;
  // Exactly two words are accepted: "english arabic" sets both pairs, while "english" alone or a
  // third word leaves all four languages untouched.
  if (!(words >> source >> target) || words >> extra) {
    std::fprintf(stderr, "TARNWICK_STANDIN_LANGUAGES takes two language names; ignored\n");
    return;
  }
  state.buffersourcelang = state.sendsourcelang = source;
  state.buffertargetlang = state.sendtargetlang = target;
}

}  // namespace

void install() {
  // Makes a repeated install() start clean: an earlier window is destroyed instead of leaking when
  // s.window is overwritten.
  shutdown();
  core::install_globals(std::make_unique<core::Globals>());
  install_file_services();
  install_data_folder_services();

  Standin& s = standin();
  try {
    s.window = open_window();
  } catch (const core::SDLError&) {
    // Nothing stays half installed.
    shutdown();
    throw;
  }
  // One object serves as both input events and game window, because the same event pump updates
  // the keys and the window's focus.
  s.input = std::make_shared<SdlInput>();
  core::install_speech(std::make_shared<StdoutSpeech>());
  core::install_sound_layer(std::make_shared<SilentSoundLayer>());
  core::install_input_events(s.input);
  core::install_game_window(s.input);
  install_clipboard();

  core::Globals& state = core::globals();
  state.window = s.window;
  // SDL owns this surface and frees it with the window, so it must not be freed here or used after
  // SDL_DestroyWindow.
  state.screen = SDL_GetWindowSurface(s.window);
  state.p = core::SoundPool(25);
  state.n = std::make_shared<RecordingNetwork>();
  // The buffer-position and item-position sounds.
  state.bpos = core::sound();
  state.bnext = core::sound();
  // The stand-in keeps no preferences.
  state.writeprefs = [] {};
  state.sd = std::make_shared<FileSettingsStore>(SETTINGS_FILE_NAME);
  install_game_loop();
  // Positional sound: no place of the stand-in's world silences ambience.
  core::install_rotation(std::make_shared<StandinRotation>());
  state.get_ignore_ambience_at = [](double, double, double) { return false; };
  choose_translation_languages(state);
}

void shutdown() {
  Standin& s = standin();
  // The state goes first: what it holds may still reach the services while it is destroyed.
  core::install_globals(std::make_unique<core::Globals>());
  core::install_speech(nullptr);
  core::install_sound_layer(nullptr);
  core::install_input_events(nullptr);
  core::install_game_window(nullptr);
  core::install_file_service(nullptr);
  core::install_cipher_service(nullptr);
  core::install_directory_service(nullptr);
  core::install_clipboard(nullptr);
  core::install_rotation(nullptr);
  s.input.reset();
  // The video subsystem is quit only if a window was opened, which balances the one successful
  // start in open_window() and lets shutdown() run repeatedly or before any install().
  if (s.window != nullptr) {
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

bool quit_requested() {
  // Without an installed input object, before install() or after shutdown(), the answer is false.
  const auto& input = standin().input;
  return input && input->quit_requested();
}

}  // namespace core_standin
