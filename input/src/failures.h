#pragma once
// How the prompt treats failures inside its handlers and ticks, which the toolkit calls from its
// own C code: nothing may escape them. A failure of the game's feedback (speech, a typing sound,
// saving a preference) is dropped where it happens, so the key still reaches the control. A
// missing core service, an exhausted memory or anything that is not a std::exception is no
// feedback failure: the prompt keeps it, closes, and get_input raises it after cleaning up.

#include <exception>

#include "common/absorb.h"

namespace input::detail {

// Runs one feedback step; its failures are dropped, and what is none passes on.
template <typename Step>
void drop_feedback_failure(Step&& step) {
  common::absorb<std::exception>(step);
}

}  // namespace input::detail
