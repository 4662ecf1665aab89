#pragma once
// Step 1 of start-up: the program folder becomes the working folder.

#include <filesystem>
#include <string>

namespace startup {

// The program folder as start-up recorded it (empty until enter_program_folder ran).
extern std::string script_dir;

// The folder that holds the executable, or its parent when that folder is named "_internal" in
// any mix of letter cases.
std::filesystem::path program_folder_for(const std::filesystem::path& executable);

// Stores the program folder of `executable` in script_dir and makes it the working folder.
// Raises std::filesystem::filesystem_error when the folder cannot be entered.
std::filesystem::path enter_program_folder(const std::filesystem::path& executable);

}  // namespace startup
