#pragma once
// Runs an action once, on the toolkit's main loop, a given time after StartOnce(ms) (or at every
// period after Start(ms)): for tests and benchmarks that must act inside a prompt's blocking
// loop, such as closing it.

#include <wx/timer.h>

#include <functional>
#include <utility>

namespace input::testing {

class OneShot : public wxTimer {
 public:
  explicit OneShot(std::function<void()> action) : action_(std::move(action)) {}
  void Notify() override { action_(); }

 private:
  std::function<void()> action_;
};

}  // namespace input::testing
