// The prompt's toolkit at process end, as the game ends it: the exit-hook registry is in place
// before the first prompt opens (the message buffers register their hook when they load), the
// prompt is reached through the module's table, which loads the prompt's library, a prompt comes
// and goes, and main returns. The toolkit is then given back before the static objects of its
// libraries are destroyed, with the prompt's windows whole, and it is gone by the time the exit
// hooks run. Any fault on the way (a sanitizer report, a toolkit assertion) ends the program
// with a failure.
//
// With the argument "assert" the program meets a toolkit assertion once the prompt has come and
// gone: it must reach standard error instead of the toolkit's dialog (which nobody would close).
#include <wx/app.h>
#include <wx/debug.h>
#include <wx/frame.h>
#include <wx/toplevel.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/module.h"
#include "common/testing/third_party_leaks.h"
#include "core/exit_hooks.h"
#include "core/testing/fake_core.h"
#include "input/operations.h"
#include "loader/module_loader.h"

// What the toolkit's libraries keep for the life of the process is theirs, not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return common::testing::THIRD_PARTY_LEAKS; }

namespace {

// The prompt's hidden frame outlives every prompt: until the toolkit is given back it is among the
// toolkit's top-level windows. (The program reaches the prompt only through the module, so it
// looks through the toolkit.)
bool prompt_frame_alive() {
  if (wxTheApp == nullptr) return false;
  for (wxWindow* window : wxTopLevelWindows) {
    if (dynamic_cast<wxFrame*>(window) != nullptr && !wxTheApp->IsScheduledForDestruction(window)) {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" const tarnwick::ModuleTable* tarnwick_module_input(
    tarnwick::ModuleEntryError* error) noexcept;

int main(int argc, char** argv) {
  const bool meet_an_assertion = argc > 1 && std::string(argv[1]) == "assert";
  // The core's state outlives main, as a real core's does: the exit hooks still use it.
  static core::testing::FakeCore* const core = new core::testing::FakeCore;
  (void)core;
  core::register_exit_hook([] {});
  // The prompt through the module's table, as the game calls it: the module loads the prompt's
  // library then.
  const auto get_input =
      loader::enter_module("input", &tarnwick_module_input).bind<input::operations::get_input>();
  const std::string answer = get_input("Amount", "12", true, true);
  if (answer != "12") {
    std::fprintf(stderr, "the prompt answered '%s'\n", answer.c_str());
    return 1;
  }
  // Runs at process end just before the toolkit is given back (the last registered runs first).
  std::atexit([] {
    if (!prompt_frame_alive()) {
      std::fprintf(stderr, "the prompt's windows were forgotten before the toolkit's end\n");
      std::_Exit(1);
    }
  });
  // The registry's hooks run after all that.
  core::register_exit_hook([] {
    if (wxTheApp != nullptr) {
      std::fprintf(stderr, "the toolkit was not given back before the exit hooks ran\n");
      std::_Exit(1);
    }
  });
  if (meet_an_assertion) wxFAIL_MSG("an assertion met on purpose");
  return 0;
}
