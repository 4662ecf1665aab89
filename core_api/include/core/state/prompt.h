#pragma once
// Fields of the shared game state through which the text prompt answers its caller.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "common/export.h"
#include "common/locked_text.h"

TARNWICK_EXPORT_BEGIN
namespace core {

struct PromptState {
  // False when a prompt opens, true when it was accepted with Ctrl+Enter.
  bool should_translate = false;

  // The prompt's text when it was last accepted, "" after a cancel.
  std::string entered_text;
  // Set false when a prompt opens; the core reads it.
  bool keycheck = false;
  // Set false when the prompt module loads; the core's own flags.
  bool binded = false;
  bool doted = false;  // while true, a new prompt leaves the window caption alone
  // The last prompt's iconify argument, for the core.
  bool iconify = true;
  // The game window's native handle, read once by the first prompt.
  std::optional<std::intptr_t> window_handle;
  // The game's version text, the tail of the window caption "Tarnwick " + ver.
  std::string ver;
  // Typing sounds (keytheme) and spoken character echo (charrepeat): 1 on, 0 off; saved with
  // the preferences.
  int keytheme = 1;
  int charrepeat = 1;
  // True while the caption thread of the last prompt is to go on polling; the caption it queues
  // for the core to apply. Written by that thread, hence atomic and locked.
  std::atomic<bool> shouldsetcaption{false};
  common::LockedText captiontoset;
};

}  // namespace core
TARNWICK_EXPORT_END
