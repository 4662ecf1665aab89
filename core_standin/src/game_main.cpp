// The stand-in game: a main menu that reaches each module of the client once. It shows the
// modules working together; it is not a game.
#include <SDL.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "buffer/operations.h"
#include "buffer_snapshot.h"
#include "core/events.h"
#include "core/globals.h"
#include "core/item_map.h"
#include "core/speech.h"
#include "core_standin/game.h"
#include "core_standin/standin.h"
#include "corvane/menu.h"
#include "corvane/operations.h"
#include "drifton/operations.h"
#include "input/errors.h"
#include "input/operations.h"
#include "inventory/operations.h"
#include "joystick/operations.h"
#include "key_script.h"
#include "modules.h"
#include "source/operations.h"

namespace core_standin {

namespace {

constexpr Uint32 FRAME_MS = 10;

// What the stand-in's server says the player carries.
const core::ItemMap STANDIN_INVENTORY = {{"knife", 1}, {"bandage", 3}, {"9mm ammo", 40}};

constexpr const char* STANDIN_MAP = "meadow";

template <typename Op>
auto bind(const char* module_name) {
  return module(module_name).bind<Op>();
}

// The world's per-frame work: the menus' callback runs it on every pass, the game's own screens
// on every frame.
void update_world() {
  // Bound once: this runs on every frame.
  static const auto sourcecheckloop = bind<source::operations::sourcecheckloop>("source");
  static const auto msoundloop = bind<drifton::operations::msoundloop>("drifton");
  sourcecheckloop();
  msoundloop();
}

// Two ambience sources, a region around the start and two moving sounds on the stand-in's map.
void build_world() {
  const auto spawn_source = bind<source::operations::spawn_source>("source");
  spawn_source(0, 10, 0, 10, 0, 0, "river.ogg", false, 1, 0);
  spawn_source(40, 45, 40, 45, 0, 0, "fire.ogg", false, 2, 0);
  bind<source::operations::create_amb>("source")(0, 20, 0, 20, 0, 5, "forest.ogg", 0);
  core::globals().mapname = STANDIN_MAP;
  const auto createmsound = bind<drifton::operations::createmsound>("drifton");
  createmsound("bus1", "motor_bus.ogg", 5, 5, 0, STANDIN_MAP, 100);
  createmsound("bird1", "bird.ogg", 2, 8, 3, STANDIN_MAP, 100);
}

void tear_down_world() {
  bind<drifton::operations::destroy_all_msounds>("drifton")();
  bind<source::operations::destroy_all_sources>("source")();
}

void attach_controllers() {
  const int count = SDL_NumJoysticks();
  if (count <= 0) return;
  core::Globals& state = core::globals();
  for (int index = 0; index < count; ++index) {
    state.sticks.push_back(bind<joystick::operations::joystick>("joystick")(index));
  }
  state.stick = bind<joystick::operations::joystick_wrapper>("joystick")();
}

// The prompt's toolkit starts on the main menu's first pass, while the game waits for a key:
// started by the first prompt instead, it would hold that prompt for a long moment.
void start_prompt_toolkit_once() {
  static bool started = false;
  if (started) return;
  started = true;
  try {
    bind<input::operations::ensure_wx_app>("input")();
  } catch (const input::ToolkitUnavailable&) {
    // No display to show a prompt on: the prompt itself reports it when it is opened.
  }
}

void write_chat_message() {
  const std::string text =
      bind<input::operations::get_input>("input")("Type a chat message", "", false, true);
  if (text.empty()) return;
  bind<buffer::operations::add_buffer_item>("buffer")(CHAT_BUFFER, "You: " + text, "");
}

// A screen of its own: keys move through the message buffers until Escape.
void read_messages() {
  const loader::LoadedModule& buffers = module("buffer");
  core::speak("Messages. Left and right change the buffer, up and down read, escape leaves.");
  while (!quit_requested()) {
    core::process_events();
    update_world();
    if (core::key_pressed(SDLK_ESCAPE)) return;
    if (core::key_pressed(SDLK_LEFT)) buffers.bind<buffer::operations::bufferleft>()();
    if (core::key_pressed(SDLK_RIGHT)) buffers.bind<buffer::operations::bufferright>()();
    if (core::key_pressed(SDLK_UP)) buffers.bind<buffer::operations::prevbufferitem>()();
    if (core::key_pressed(SDLK_DOWN)) buffers.bind<buffer::operations::nextbufferitem>()();
    if (core::key_pressed(SDLK_HOME)) buffers.bind<buffer::operations::topbufferitem>()();
    if (core::key_pressed(SDLK_END)) buffers.bind<buffer::operations::bottombufferitem>()();
    if (core::key_pressed(SDLK_t)) buffers.bind<buffer::operations::translate_buffer_item>()();
    SDL_Delay(FRAME_MS);
  }
}

// A screen of its own: keys act on the inventory until Escape.
void use_inventory() {
  const loader::LoadedModule& inventory = module("inventory");
  inventory.bind<inventory::operations::sync_inventory_from_server>()(STANDIN_INVENTORY);
  core::speak("Inventory. Left and right choose an item, enter uses it, escape leaves.");
  while (!quit_requested()) {
    core::process_events();
    update_world();
    if (core::key_pressed(SDLK_ESCAPE)) return;
    if (core::key_pressed(SDLK_LEFT)) inventory.bind<inventory::operations::cycle_inv>()(-1);
    if (core::key_pressed(SDLK_RIGHT)) inventory.bind<inventory::operations::cycle_inv>()(1);
    if (core::key_pressed(SDLK_RETURN)) inventory.bind<inventory::operations::useitem>()();
    SDL_Delay(FRAME_MS);
  }
}

}  // namespace

void main() {
  // An empty key script ends the game before it begins: start-up alone, to main and back.
  if (key_script_finished()) return;
  load_buffer_snapshot();
  const auto create_buffer = bind<buffer::operations::create_buffer>("buffer");
  create_buffer("all", "");
  create_buffer(CHAT_BUFFER, "");
  attach_controllers();
  build_world();

  std::shared_ptr<corvane::menu> main_menu = bind<corvane::operations::menu>("corvane")({});
  main_menu->callback = [](corvane::menu&) {
    start_prompt_toolkit_once();
    update_world();
  };
  main_menu->add_item_tts("Write a chat message", std::string("chat"));
  main_menu->add_item_tts("Read messages", std::string("read"));
  main_menu->add_item_tts("Inventory", std::string("inventory"));
  main_menu->add_item_tts("Quit", std::string("quit"));

  core::speak("Welcome to Tarnwick.");
  int position = 0;
  while (!quit_requested()) {
    const corvane::run_result chosen = main_menu->run("Main menu", true, position);
    const int* index = std::get_if<int>(&chosen);
    if (index == nullptr || *index <= 0 || *index == 4) break;
    position = *index - 1;
    if (*index == 1) write_chat_message();
    if (*index == 2) read_messages();
    if (*index == 3) use_inventory();
  }
  tear_down_world();
  core::speak("Goodbye.");
  // A script that could not be played to its end fails the run that played it.
  if (key_script_failure()) throw std::runtime_error("the key script was abandoned");
}

}  // namespace core_standin
