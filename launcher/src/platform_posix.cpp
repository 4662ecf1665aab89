#include <filesystem>

#include "startup/platform.h"

namespace startup::platform {

std::filesystem::path executable_path() { return std::filesystem::read_symlink("/proc/self/exe"); }

// The dynamic loader finds the game's libraries through each library's own run path.
void add_native_library_folders(const std::filesystem::path&) {}

}  // namespace startup::platform
