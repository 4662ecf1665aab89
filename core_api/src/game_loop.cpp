/*
 * Runs single steps of the game loop through functions stored in the shared game state, so callers
 * need not know who implements them.
 */
#include "core/game_loop.h"

#include <functional>

#include "core/globals.h"
#include "core/service_slot.h"

namespace core {
namespace {

template <typename Function, typename... Arguments>
void call_step(const Function& step, const char* name, Arguments... arguments) {
  // Calling an empty std::function would throw std::bad_function_call, which does not name the
  // missing step.
  if (!step) throw ServiceMissing(name);
  step(arguments...);
}

}  // namespace

void netloop(bool block) { call_step(globals().netloop, "netloop", block); }
void fallloop() { call_step(globals().fallloop, "fallloop"); }
void fallingloop() { call_step(globals().fallingloop, "fallingloop"); }
void mouse_update() { call_step(globals().mouse_update, "mouse_update"); }

}  // namespace core
