#pragma once
// The names the prompt's character echo speaks. The blank and the 32 punctuation and symbol
// characters of printable ASCII have English names (the speech output translates them like any
// other text); every other text is spoken as itself.

#include <string>

namespace input {

// The spoken name of `character` (in practice one character): its name from the table when the
// whole text equals one of its keys, else `character` unchanged. No side effects.
std::string input_box_speak(const std::string& character);

}  // namespace input
