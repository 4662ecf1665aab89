#pragma once
// Where the sound-file library (libsndfile) sits, found by its file before anything loaded it,
// so that its folder can join the native-library search path.

#include <filesystem>
#include <optional>
#include <string>

namespace startup {

// The sound-file library's file name in a Windows build.
inline constexpr const char* SOUND_FILE_LIBRARY = "sndfile.dll";

// The first folder holding an ordinary file named `file_name`: the working folder, then its
// _internal subfolder, then the folders directly inside _internal in name order (a binding may
// keep the library in a data folder of its own). Nothing when it is in none of them or a folder
// cannot be read.
std::optional<std::filesystem::path> find_sound_file_library_folder(
    const std::filesystem::path& working_folder, const std::string& file_name);

}  // namespace startup
