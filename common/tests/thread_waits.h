#pragma once
// Waiting on other threads in the lock tests: a budget so generous that only a thread that can
// never get on fails it, and a short look for a thread that must stay held back (which can only
// miss a fault, never report one that is not there).

#include <chrono>
#include <thread>

namespace common::lock_testing {

inline constexpr std::chrono::seconds GENEROUS_BUDGET{60};
inline constexpr std::chrono::milliseconds SHORT_LOOK{50};

// True as soon as `done` holds; false when the budget ran out first.
template <typename Condition>
bool wait_until(Condition done, std::chrono::steady_clock::duration budget = GENEROUS_BUDGET) {
  const auto deadline = std::chrono::steady_clock::now() + budget;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace common::lock_testing
