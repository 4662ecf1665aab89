/*
 * Plays a script of input passes, one for each process_events() call, in place of real events. A
 * pass advances the manual clock, replaces the held keys in the globals and updates the stick,
 * then stays the answer to queries until the next call.
 */
#include "core/testing/fake_input.h"

#include <string>

#include "core/globals.h"

namespace core::testing {

FakeInput::FakeInput(std::shared_ptr<CallLog> log, std::shared_ptr<ManualClock> clock,
                     std::shared_ptr<FakeController> stick)
    : log_(std::move(log)), clock_(std::move(clock)), stick_(std::move(stick)) {}

void FakeInput::script(std::vector<InputPass> passes) {
  for (InputPass& pass : passes) script_.push_back(std::move(pass));
  idle_passes_ = 0;
}

void FakeInput::process_events() {
  log_->add("process_events()");
  InputPass next;
  if (!script_.empty()) {
    next = std::move(script_.front());
    script_.pop_front();
  } else if (++idle_passes_ > idle_limit_) {
    throw ScriptExhausted("process_events called " + std::to_string(idle_passes_) +
                          " times past the end of the input script: the loop does not end");
  }
  ++passes_run_;
  clock_->advance(pass_duration_ms_ + next.advance_ms);

  pass_ = std::move(next);
  // A newly pressed key also counts as down and holding, so a script need not list it three times.
  pass_.down.insert(pass_.pressed.begin(), pass_.pressed.end());
  pass_.holding.insert(pass_.pressed.begin(), pass_.pressed.end());
  globals().keys_held = pass_.down;
  // Window state and hat carry over from earlier passes unless this one sets them.
  if (pass_.window_active) window_active_ = *pass_.window_active;
  if (pass_.hat) stick_->hats[0] = *pass_.hat;
  core::update_controllers(pass_.controller_events);
}

bool FakeInput::key_down(int key) { return globals().keys_held.count(key) > 0; }

bool FakeInput::is_swiped(Swipe direction, int form) {
  return pass_.swipes.count({direction, form}) > 0;
}

}  // namespace core::testing
