#pragma once
// The prompt's typing sounds, each played once on the shared pool p with a fresh random number.

namespace input::detail {

enum class TypingSound { character, backspace, enter, space };

// Plays the sound; raises core::ServiceMissing when the core has no shared pool.
void play_typing_sound(TypingSound sound);

}  // namespace input::detail
