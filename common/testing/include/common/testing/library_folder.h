#pragma once
// Where tests find the built libraries (modules to load by file name).

#include <filesystem>

namespace common::testing {

// TARNWICK_LIB_DIR, which every registered test gets from the build; else the working folder.
std::filesystem::path library_folder();

}  // namespace common::testing
