// The game client's program: start-up, then the game core.
#include <cstdio>
#include <exception>

#include "startup/startup.h"

int main() {
  try {
    startup::run(startup::default_settings());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tarnwick: %s\n", error.what());
    return 1;
  }
  return 0;
}
