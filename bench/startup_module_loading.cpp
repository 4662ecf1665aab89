// Loads every module of the start-up list from the build's lib folder, then exits: the module
// loading share of a start-up, as a process of its own.
#include <cstdio>
#include <exception>

#include "startup/module_list.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  try {
    startup::load_modules(startup::module_rows(), argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
