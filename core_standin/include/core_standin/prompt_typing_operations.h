#pragma once
// The table of the stand-in's typing helper (standin_prompt_typing): the part of the key script's
// hand in the prompt that needs the toolkit, in a library of its own, which the stand-in loads
// once a prompt is open, so that loading the stand-in core loads no toolkit. Main thread only.

#include <string>

#include "common/module.h"

namespace core_standin::typing_operations {

// True when a prompt's edit control is shown.
struct prompt_is_open : tarnwick::declared_operation<"prompt_is_open", bool()> {};
// Types the text into the open prompt and presses Enter there.
struct type_and_accept
    : tarnwick::declared_operation<"type_and_accept", void(const std::string& text)> {};
// Presses Escape in the open prompt.
struct cancel : tarnwick::declared_operation<"cancel", void()> {};

}  // namespace core_standin::typing_operations
