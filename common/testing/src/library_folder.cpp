/*
 * Reads the environment anew on each call; the fallback is a relative path.
 */
#include "common/testing/library_folder.h"

#include <cstdlib>

namespace common::testing {

std::filesystem::path library_folder() {
  const char* folder = std::getenv("TARNWICK_LIB_DIR");
  return folder != nullptr ? folder : ".";
}

}  // namespace common::testing
