#pragma once
// The input module's table: what the core, the message buffers and the inventory bind by name,
// with its type (see common/module.h). Default arguments do not travel through a table: callers
// pass every one. get_input's defaults are default_text "", timerr false and iconify true.
//
//   auto get_input = module.bind<input::operations::get_input>();
//   std::string reply = get_input("Reply", "", false, true);
//   bool translate_it = core::globals().should_translate;   // set by the prompt

#include <string>

#include "common/module.h"

class wxApp;

namespace input::operations {

// Blocks the caller in a prompt inside the game window and gives the accepted text, or "" after
// a cancel. Main thread only. Sets should_translate of the shared state (true only after
// Ctrl+Enter).
struct get_input
    : tarnwick::declared_operation<"get_input", std::string(const std::string& title,
                                                            const std::string& default_text,
                                                            bool timerr, bool iconify)> {};
// Cancels the open prompt, if there is one. Main thread only.
struct close_active_input : tarnwick::declared_operation<"close_active_input", void()> {};
// The body of the thread that queues the window caption after a prompt.
struct control_window_title : tarnwick::declared_operation<"control_window_title", void()> {};
// The spoken name of a typed character.
struct input_box_speak
    : tarnwick::declared_operation<"input_box_speak", std::string(const std::string& character)> {};
// The toolkit's application object, made when the process has none.
struct ensure_wx_app : tarnwick::declared_operation<"ensure_wx_app", wxApp*()> {};
// The prompt's diagnostic hook; it discards what it is given.
struct log_input_debug
    : tarnwick::declared_operation<"log_input_debug", void(const std::string& message)> {};

}  // namespace input::operations
