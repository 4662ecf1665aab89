// The game client's program: start-up, then the game core.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "startup/startup.h"

int main() {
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
