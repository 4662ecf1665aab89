#pragma once
// How the prompt treats failures inside its handlers and ticks, which the toolkit calls from its
// own C code: nothing may escape them. A failure of the game's feedback (speech, a typing sound,
// saving a preference) is dropped where it happens, so the key still reaches the control. A
// missing core service, an exhausted memory or anything that is not a std::exception is no
// feedback failure: the prompt keeps it, closes, and get_input raises it after cleaning up.

#include <exception>
#include <new>

#include "core/service_slot.h"

namespace input::detail {

inline bool must_reach_caller(const std::exception& failure) {
  return dynamic_cast<const core::ServiceMissing*>(&failure) != nullptr ||
         dynamic_cast<const std::bad_alloc*>(&failure) != nullptr;
}

// Runs one feedback step; its ordinary failures are dropped.
template <typename Step>
void drop_feedback_failure(Step&& step) {
  try {
    step();
  } catch (const std::exception& failure) {
    if (must_reach_caller(failure)) throw;
  }
}

}  // namespace input::detail
