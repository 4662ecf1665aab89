#pragma once
// Hooks that run once at process end, last registered first. They also run when an error ends
// the program through std::exit or a return from main after the error was reported.

#include <functional>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace core {

void register_exit_hook(std::function<void()> hook);

// Runs the registered hooks now, last registered first, and forgets them. Called at process
// end: the program calls it as its main thread ends, before any static object is destroyed or
// any atexit handler runs, and the registry's own atexit handler runs whatever is left then.
// Tests call it to play the end of a process.
void run_exit_hooks();

}  // namespace core
TARNWICK_EXPORT_END
