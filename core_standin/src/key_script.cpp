#include "key_script.h"

#include <SDL.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "buffer/operations.h"
#include "core_standin/data_folder.h"
#include "input/operations.h"
#include "modules.h"
#include "trace.h"

namespace core_standin {

namespace {

using Clock = std::chrono::steady_clock;

// Passes of the game loop between two steps: time for the game to react and speak.
constexpr int PASSES_PER_STEP = 4;
// The prompt ticks every millisecond or so: its turns are paced by the clock instead, about as
// far apart as the game's.
constexpr auto PROMPT_TURN = std::chrono::milliseconds(40);
constexpr const char* TYPE_PREFIX = "type:";
constexpr const char* CHAT_PREFIX = "chat:";
constexpr const char* AWAIT_PREFIX = "await:";

// What "throw-other" raises: no standard exception, as a core written otherwise might raise.
struct NonStandardFailure {};

struct Script {
  bool active = false;
  std::deque<std::string> steps;
  int passes_until_next = PASSES_PER_STEP;
  Clock::time_point next_prompt_turn{};
  int step_number = 1;  // of the front step, for messages
  int untaken_turns = 0;
  std::optional<std::string> failure;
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

bool is_typed(const std::string& step) { return step.rfind(TYPE_PREFIX, 0) == 0; }

bool is_await(const std::string& step) { return step.rfind(AWAIT_PREFIX, 0) == 0; }

bool ends_game(const std::string& step) {
  return step == "exit" || step == "throw" || step == "throw-other";
}

std::string describe_front(const Script& s) {
  return "step " + std::to_string(s.step_number) + " \"" + s.steps.front() + "\"";
}

void take_front(Script& s) {
  s.steps.pop_front();
  ++s.step_number;
  s.untaken_turns = 0;
}

// One more turn in which nobody took the front step; at the end of patience the script is
// abandoned rather than left waiting forever.
void pass_untaken(Script& s, const char* where) {
  if (++s.untaken_turns < PATIENCE_TURNS) return;
  s.failure = "the key script's " + describe_front(s) + " was not taken in " +
              std::to_string(PATIENCE_TURNS) + " turns " + where;
  std::fprintf(stderr, "%s; the rest of the script is dropped\n", s.failure->c_str());
  s.steps.clear();
}

// The ways a game ends badly, for the tests of what runs at process end.
[[noreturn]] void end_game(const std::string& step) {
  if (step == "exit") std::exit(EXIT_FAILURE);
  if (step == "throw") throw std::runtime_error("the key script ended the game with an error");
  throw NonStandardFailure{};
}

void cancel_open_prompt() { module("input").bind<input::operations::close_active_input>()(); }

// The whole text as a decimal number.
bool read_number(std::string_view text, long long& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// A "chat:<first>-<last>" step: the stand-in's server sends the lines "Chat line <first>" to
// "Chat line <last>", one on each pass of the game loop; each is traced once its add returned,
// which is what a test that ends the process takes as acknowledged. A step whose numbers do not
// read is reported and skipped.
void take_chat_line(Script& s) {
  const std::string step = s.steps.front();
  const std::string_view range =
      std::string_view(step).substr(std::char_traits<char>::length(CHAT_PREFIX));
  const std::size_t dash = range.find('-');
  long long first = 0;
  long long last = 0;
  if (dash == std::string_view::npos || !read_number(range.substr(0, dash), first) ||
      !read_number(range.substr(dash + 1), last) || first > last) {
    std::fprintf(stderr, "the key script's step \"%s\" is no chat range; skipped\n", step.c_str());
    take_front(s);
    return;
  }
  const std::string line = "Chat line " + std::to_string(first);
  module("buffer").bind<buffer::operations::add_buffer_item>()(CHAT_BUFFER, line, "");
  trace("added " + line);
  if (first == last) {
    take_front(s);
  } else {
    s.steps.front() = CHAT_PREFIX + std::to_string(first + 1) + "-" + std::to_string(last);
  }
}

// An "await:<name>" step: the script holds, pressing no key, until a file of that name is in the
// data folder, so a test that drives the game from outside says when it goes on. No turn counts
// against its patience: the test bounds the wait. A name that is no plain file name is reported
// and skipped.
void take_await_once_there(Script& s) {
  const std::string step = s.steps.front();
  const std::string name = step.substr(std::char_traits<char>::length(AWAIT_PREFIX));
  const std::filesystem::path file(name);
  if (name.empty() || file.filename() != file || file == "." || file == "..") {
    std::fprintf(stderr, "the key script's step \"%s\" names no file; skipped\n", step.c_str());
    take_front(s);
    return;
  }
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::path(default_data_folder()) / file, error)) {
    take_front(s);
  }
}

}  // namespace

bool key_script_active() { return script().active; }

bool key_script_finished() { return script().active && script().steps.empty(); }

std::optional<std::string> key_script_failure() { return script().failure; }

void feed_key_script() {
  Script& s = script();
  if (!s.active) return;
  if (!s.steps.empty() && s.steps.front().rfind(CHAT_PREFIX, 0) == 0) {
    take_chat_line(s);
    return;
  }
  if (!s.steps.empty() && is_await(s.steps.front())) {
    take_await_once_there(s);
    return;
  }
  if (--s.passes_until_next > 0) return;
  s.passes_until_next = PASSES_PER_STEP;
  if (s.steps.empty()) {
    push_key(SDLK_ESCAPE);
    return;
  }
  const std::string step = s.steps.front();
  if (is_typed(step)) {
    pass_untaken(s, "(no prompt was open)");
    return;
  }
  take_front(s);
  if (ends_game(step)) end_game(step);
  if (step == "wait") return;
  const SDL_Keycode key = SDL_GetKeyFromName(step.c_str());
  if (key == SDLK_UNKNOWN) {
    std::fprintf(stderr, "the key script's step \"%s\" is no key name; skipped\n", step.c_str());
    return;
  }
  push_key(key);
}

std::optional<std::string> take_typed_text() {
  Script& s = script();
  if (s.steps.empty()) return std::nullopt;
  const Clock::time_point now = Clock::now();
  if (now < s.next_prompt_turn) return std::nullopt;
  s.next_prompt_turn = now + PROMPT_TURN;
  const std::string step = s.steps.front();
  if (is_typed(step)) {
    take_front(s);
    return step.substr(std::char_traits<char>::length(TYPE_PREFIX));
  }
  if (step == "Return") {
    take_front(s);
    return "";
  }
  if (step == "wait") {
    take_front(s);
    return std::nullopt;
  }
  if (is_await(step)) {
    take_await_once_there(s);
    return std::nullopt;
  }
  if (step == "Escape" || ends_game(step)) {
    // An ending stays for the game's turn: the prompt's ticks drop a core's ordinary errors.
    if (!ends_game(step)) take_front(s);
    cancel_open_prompt();
    return std::nullopt;
  }
  pass_untaken(s, "(a prompt was open; it takes type:, Return, Escape, wait and await:)");
  return std::nullopt;
}

}  // namespace core_standin
