/*
 * Derives the program folder from the executable's path and makes it the working folder.
 */
#include "startup/working_folder.h"

#include "common/utf8.h"

namespace startup {

std::string script_dir;

namespace {

bool is_internal_folder_name(const std::string& name) {
  return common::to_lower(name) == "_internal";
}

}  // namespace

std::filesystem::path program_folder_for(const std::filesystem::path& executable) {
  std::filesystem::path folder = executable.parent_path();
  // Both /game/tarnwick and /game/_internal/tarnwick give /game.
  if (is_internal_folder_name(folder.filename().string())) folder = folder.parent_path();
  return folder;
}

std::filesystem::path enter_program_folder(const std::filesystem::path& executable) {
  const std::filesystem::path folder = program_folder_for(executable);
  // Throws when the folder cannot be entered, which leaves script_dir unchanged.
  std::filesystem::current_path(folder);
  script_dir = folder.string();
  return folder;
}

}  // namespace startup
