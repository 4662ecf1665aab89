#pragma once
// The text prompt that asks the player for an amount: the one set with set_prompt, else the
// text prompt module's get_input.

#include <string>

namespace inventory::detail {

// Blocks in the prompt with the title; gives the text typed, empty after a cancel. Raises
// PromptUnavailable when the text prompt module cannot be bound.
std::string ask(const std::string& title);

}  // namespace inventory::detail
