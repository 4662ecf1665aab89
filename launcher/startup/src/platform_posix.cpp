#include <filesystem>

#include "startup/platform.h"

namespace startup::platform {

std::filesystem::path executable_path() { return std::filesystem::read_symlink("/proc/self/exe"); }

// The dynamic loader finds the game's libraries through each library's own run path.
void add_native_library_folders(const std::filesystem::path&) {}

// rename(2) replaces the target atomically.
void replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::rename(from, to);
}

}  // namespace startup::platform
