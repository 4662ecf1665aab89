/*
 * Stands in for a game controller in tests: readings come from maps that a test fills, an input
 * with no entry reads as zero, and each update is counted.
 */
#include "core/testing/fake_controller.h"

namespace core::testing {

void FakeController::update(std::optional<std::span<const SDL_Event>> events) {
  ++updates;
  if (events) {
    // A copy, because the span only borrows the caller's events.
    last_events.emplace(events->begin(), events->end());
  } else {
    last_events.reset();
  }
}

double FakeController::get_axis(int axis) const {
  auto it = axes.find(axis);
  return it == axes.end() ? 0.0 : it->second;
}

HatValue FakeController::get_hat(int hat) const {
  auto it = hats.find(hat);
  return it == hats.end() ? HatValue{0, 0} : it->second;
}

BallValue FakeController::get_ball(int ball) const {
  auto it = balls.find(ball);
  return it == balls.end() ? BallValue{0.0, 0.0} : it->second;
}

}  // namespace core::testing
