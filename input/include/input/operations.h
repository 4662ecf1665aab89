#pragma once
// The input module's table: what the core, the message buffers and the inventory bind by name,
// with its type (see common/module.h). Default arguments do not travel through a table: callers
// pass every one. get_input's defaults are default_text "", timerr false and iconify true.
//
//   auto get_input = module.bind<input::operations::get_input>();
//   std::string reply = get_input("Reply", "", false, true);
//   bool translate_it = core::globals().should_translate;   // set by the prompt

#include <string>

class wxApp;

namespace input::operations {

// Blocks the caller in a prompt inside the game window and gives the accepted text, or "" after
// a cancel. Main thread only. Sets should_translate of the shared state (true only after
// Ctrl+Enter).
struct get_input {
  static constexpr const char* name = "get_input";
  using type = std::string(const std::string& title, const std::string& default_text, bool timerr,
                           bool iconify);
};
// Cancels the open prompt, if there is one. Main thread only.
struct close_active_input {
  static constexpr const char* name = "close_active_input";
  using type = void();
};
// The body of the thread that queues the window caption after a prompt.
struct control_window_title {
  static constexpr const char* name = "control_window_title";
  using type = void();
};
// The spoken name of a typed character.
struct input_box_speak {
  static constexpr const char* name = "input_box_speak";
  using type = std::string(const std::string& character);
};
// The toolkit's application object, made when the process has none.
struct ensure_wx_app {
  static constexpr const char* name = "ensure_wx_app";
  using type = wxApp*();
};
// The prompt's diagnostic hook; it discards what it is given.
struct log_input_debug {
  static constexpr const char* name = "log_input_debug";
  using type = void(const std::string& message);
};

}  // namespace input::operations
