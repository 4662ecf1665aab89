#pragma once
// The platform calls of start-up, one small function each; POSIX and Windows implementations
// sit in platform_posix.cpp and platform_windows.cpp.

#include <filesystem>

namespace startup::platform {

// The running executable's full path.
std::filesystem::path executable_path();

// Adds the folders where the game's native libraries sit to the process's library search path:
// the working folder, its _internal subfolder, then the folder of the sound-file library. The
// first failure skips the rest, silently. Nothing to do where the loader has no such path.
void add_native_library_folders(const std::filesystem::path& working_folder);

}  // namespace startup::platform
