// The prompt's toolkit at process end, as the game ends it: the exit-hook registry is in place
// before the first prompt opens (the message buffers register their hook when they load), a
// prompt comes and goes, and main returns. The module's exit hook then gives the toolkit back
// while static destruction is under way; it must find the prompt's windows whole. Any fault on
// the way (a sanitizer report, a toolkit assertion) ends the program with a failure.
//
// With the argument "assert" the program meets a toolkit assertion once the prompt has come and
// gone: it must reach standard error instead of the toolkit's dialog (which nobody would close).
#include <wx/debug.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/module.h"
#include "common/testing/third_party_leaks.h"
#include "core/exit_hooks.h"
#include "core/testing/fake_core.h"
#include "input/dialog.h"
#include "input/prompt.h"

// What the toolkit's libraries keep for the life of the process is theirs, not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return common::testing::THIRD_PARTY_LEAKS; }

extern "C" const tarnwick::ModuleTable* tarnwick_module_input(
    tarnwick::ModuleEntryError* error) noexcept;

int main(int argc, char** argv) {
  const bool meet_an_assertion = argc > 1 && std::string(argv[1]) == "assert";
  // The core's state outlives main, as a real core's does: the exit hooks still use it.
  static core::testing::FakeCore* const core = new core::testing::FakeCore;
  (void)core;
  core::register_exit_hook([] {});
  tarnwick::ModuleEntryError error;
  if (tarnwick_module_input(&error) == nullptr) {
    std::fprintf(stderr, "the input module did not load\n");
    return 1;
  }
  // Runs at process end just before the module's own hook (the last registered runs first).
  core::register_exit_hook([] {
    if (input::prompt_windows().tempframe == nullptr) {
      std::fprintf(stderr, "the prompt's windows were forgotten before the exit hooks ran\n");
      std::_Exit(1);
    }
  });
  const std::string answer = input::get_input("Amount", "12", true);
  if (answer != "12") {
    std::fprintf(stderr, "the prompt answered '%s'\n", answer.c_str());
    return 1;
  }
  if (meet_an_assertion) wxFAIL_MSG("an assertion met on purpose");
  return 0;
}
