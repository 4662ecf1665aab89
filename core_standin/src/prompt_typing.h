#pragma once
// The key script's hand in the prompt: the prompt is a toolkit control, so the script's keys,
// which go to the game window, never reach it. On each of the prompt's network steps the script
// types its "type:<text>" step into the open prompt and presses Enter there; once the script is
// spent it presses Escape instead, so that no prompt outlives the script.

namespace core_standin {

// Does nothing when no key script was given or no prompt is open. Main thread only.
void drive_open_prompt();

}  // namespace core_standin
