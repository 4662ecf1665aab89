#pragma once
// The caption thread's keeper: at most one thread polls at a time, and each is joined before the
// next one starts, when a new prompt opens and at process end.

namespace input::detail {

// Clears shouldsetcaption, wakes a polling caption thread and waits until it has ended.
void stop_caption_polling();

// Sets shouldsetcaption and starts a new caption thread that will queue `caption`.
void start_caption_thread(const char* caption_prefix);

}  // namespace input::detail
