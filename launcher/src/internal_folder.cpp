#include "startup/internal_folder.h"

#include <vector>

namespace startup {

void remove_loose_script_sources(const std::filesystem::path& internal,
                                 std::string_view extension) {
  namespace fs = std::filesystem;
  if (!fs::exists(internal)) return;
  // Collected first: removing entries while iterating leaves the iteration unspecified.
  std::vector<fs::path> doomed;
  for (const fs::directory_entry& entry : fs::directory_iterator(internal)) {
    if (entry.path().filename().string().ends_with(extension)) doomed.push_back(entry.path());
  }
  for (const fs::path& path : doomed) fs::remove(path);
}

}  // namespace startup
