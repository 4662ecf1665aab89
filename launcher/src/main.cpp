// The game client's program: start-up, then the game core.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "core/exit_hooks.h"
#include "startup/startup.h"

namespace {

struct ExitHooksAtMainThreadEnd {
  ~ExitHooksAtMainThreadEnd() { core::run_exit_hooks(); }
};

}  // namespace

int main() {
  // The main thread ends the process by returning from here or by the core's std::exit; either
  // way its thread-local objects are destroyed before any static object and any atexit handler,
  // among them those that libraries loaded later register (OpenSSL's clean-up, when the HTTP
  // client first starts it). The exit hooks run then, while everything they and the threads
  // they wait for use is whole; the registry's own handler at process end finds none left.
  thread_local ExitHooksAtMainThreadEnd exit_hooks;
  try {
    startup::run(startup::default_settings());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tarnwick: %s\n", error.what());
    return EXIT_FAILURE;
  } catch (...) {
    // The core may raise anything. Returning, rather than letting it reach std::terminate, runs
    // the exit hooks, which save the player's data.
    std::fprintf(stderr, "tarnwick: the game ended with an error of an unknown kind\n");
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
