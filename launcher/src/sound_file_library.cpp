/*
 * Looks for the folder holding a given library file: first the working folder, then _internal,
 * then the direct subfolders of _internal in sorted order. The first match wins.
 */
#include "startup/sound_file_library.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace startup {

namespace fs = std::filesystem;

std::optional<fs::path> find_sound_file_library_folder(const fs::path& working_folder,
                                                       const std::string& file_name) {
  const fs::path internal = working_folder / "_internal";
  std::vector<fs::path> candidates = {working_folder, internal};
  std::error_code error;
  std::vector<fs::path> inside;
  for (fs::directory_iterator entry(internal, error), end; !error && entry != end;
       entry.increment(error)) {
    std::error_code unreadable_entry;
    if (entry->is_directory(unreadable_entry)) inside.push_back(entry->path());
  }
  // A missing _internal just leaves fewer candidates; any other listing error ends the search
  // without a result.
  if (error && error != std::errc::no_such_file_or_directory) return std::nullopt;
  // Directory order is unspecified; sorting makes the choice repeatable.
  std::sort(inside.begin(), inside.end());
  candidates.insert(candidates.end(), inside.begin(), inside.end());
  for (const fs::path& folder : candidates) {
    std::error_code missing;
    if (fs::is_regular_file(folder / file_name, missing)) return folder;
  }
  return std::nullopt;
}

}  // namespace startup
