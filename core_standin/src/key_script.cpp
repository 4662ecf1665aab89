#include "key_script.h"

#include <SDL.h>

#include <cstdlib>
#include <deque>
#include <sstream>
#include <stdexcept>

namespace core_standin {

namespace {

// Passes of the game loop between two steps: time for the game to react and speak.
constexpr int PASSES_PER_STEP = 4;

struct Script {
  bool active = false;
  std::deque<std::string> steps;
  int passes_until_next = PASSES_PER_STEP;
};

Script& script() {
  static Script instance = [] {
    Script made;
    const char* text = std::getenv("TARNWICK_STANDIN_KEYS");
    if (text == nullptr) return made;
    made.active = true;
    std::istringstream words(text);
    for (std::string word; words >> word;) made.steps.push_back(word);
    return made;
  }();
  return instance;
}

void push_key(SDL_Keycode key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  SDL_PushEvent(&event);
  event.type = SDL_KEYUP;
  event.key.state = SDL_RELEASED;
  SDL_PushEvent(&event);
}

}  // namespace

bool key_script_active() { return script().active; }

bool key_script_finished() { return script().active && script().steps.empty(); }

void feed_key_script() {
  Script& s = script();
  if (!s.active || --s.passes_until_next > 0) return;
  s.passes_until_next = PASSES_PER_STEP;
  if (s.steps.empty()) {
    push_key(SDLK_ESCAPE);
    return;
  }
  const std::string step = s.steps.front();
  if (step.rfind("type:", 0) == 0) return;  // waits for a prompt to take it
  s.steps.pop_front();
  if (step == "wait") return;
  // The two ways a game ends badly, for the tests of what runs at process end.
  if (step == "exit") std::exit(EXIT_FAILURE);
  if (step == "throw") throw std::runtime_error("the key script ended the game with an error");
  const SDL_Keycode key = SDL_GetKeyFromName(step.c_str());
  if (key != SDLK_UNKNOWN) push_key(key);
}

std::optional<std::string> take_typed_text() {
  Script& s = script();
  if (s.steps.empty() || s.steps.front().rfind("type:", 0) != 0) return std::nullopt;
  std::string text = s.steps.front().substr(5);
  s.steps.pop_front();
  return text;
}

}  // namespace core_standin
