#pragma once
// The table of the stand-in's typing helper (standin_prompt_typing): the part of the key script's
// hand in the prompt that needs the toolkit, in a library of its own, which the stand-in loads
// once a prompt is open, so that loading the stand-in core loads no toolkit. Main thread only.

#include <string>

namespace core_standin::typing_operations {

// True when a prompt's edit control is shown.
struct prompt_is_open {
  static constexpr const char* name = "prompt_is_open";
  using type = bool();
};
// Types the text into the open prompt and presses Enter there.
struct type_and_accept {
  static constexpr const char* name = "type_and_accept";
  using type = void(const std::string& text);
};
// Presses Escape in the open prompt.
struct cancel {
  static constexpr const char* name = "cancel";
  using type = void();
};

}  // namespace core_standin::typing_operations
