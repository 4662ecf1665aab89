#pragma once
// The text prompt's entry points.
//
// get_input shows a prompt inside the game window and blocks its caller in a nested run of the
// toolkit's event loop until the player accepts (Enter, or Ctrl+Enter, which also sets
// should_translate of the shared state) or cancels (Escape), or the core calls
// close_active_input. While it waits, a fast timer keeps the game running (netloop 100 times,
// fallloop, fallingloop, the mouse when usemouse is 1, media ducking), and a one-second timer
// mutes the game while its window is inactive (when awindow is 1) and keeps the keyboard focus
// on the edit control. Main thread only.
//
// A get_input called while a prompt is open (from inside one of its ticks) answers "" at once
// and leaves the open prompt and its typed text alone.
//
// Every finished prompt starts the caption thread: once the game window is inactive it queues
// "Tarnwick " + ver in captiontoset of the shared state for the core to apply. At most one
// caption thread lives at a time; it is joined when the next prompt opens and at process end.

#include <functional>
#include <string>

namespace input {

class CustomTextInputDialog;

// The fast and accept timers' period. A 0 ms timer starves wxGTK's main loop (no idle events,
// no repaint, no CallAfter), so GTK gets 1 ms; elsewhere 0 ms, as often as the toolkit fires.
#ifdef __WXGTK__
inline constexpr int FAST_TIMER_MS = 1;
#else
inline constexpr int FAST_TIMER_MS = 0;
#endif
inline constexpr int SLOW_TIMER_MS = 1000;
inline constexpr int NETLOOP_CALLS_PER_TICK = 100;

std::string get_input(const std::string& title, const std::string& default_text = "",
                      bool timerr = false, bool iconify = true);

// Cancels the open prompt, if there is one, so its get_input answers "".
void close_active_input();

// The caption thread's body: polls shouldsetcaption every 5 ms and, the first time it finds it
// still set while the game window is inactive, queues the caption, clears the flag and ends.
// Ends without a caption once the flag is cleared. Never raises.
void control_window_title();

// The three timer handlers of an open prompt. A failure ends the tick, not the prompt.
void on_timer(CustomTextInputDialog& dialog);  // slow tick
void on_timer2(bool youtube_duck_active);      // fast tick
void ont(CustomTextInputDialog& dialog);       // accept timer

// Where the typing sounds take their numbers: a function giving an integer from low to high,
// both included. An empty function goes back to the built-in random source.
using RandomSource = std::function<int(int low, int high)>;
void set_random_source(RandomSource source);

// Stops the caption thread, if one is polling, and waits for it; the module's exit hook does the
// same. Tests call it before they replace the shared state the thread reads.
void stop_caption_thread();
// Caption threads started and not yet finished (0 or 1).
int caption_threads_alive();

}  // namespace input
