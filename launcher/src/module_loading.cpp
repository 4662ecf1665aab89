/*
 * Loads and binds the modules row by row, stopping at the first failure that is not tolerated.
 */
#include "startup/module_list.h"

namespace startup {

std::map<std::string, loader::LoadedModule> load_modules(const std::vector<ModuleRow>& rows,
                                                         const std::filesystem::path& folder) {
  std::map<std::string, loader::LoadedModule> loaded;
  for (const ModuleRow& row : rows) {
    const std::filesystem::path library =
        loader::module_library_path(folder, row.library.empty() ? row.module : row.library);
    try {
      if (row.loaded_on_first_use) {
        // A ModuleNotFound thrown here reaches the same handler as one from loading, so
        // absence_tolerated covers these rows too.
        loader::check_module_library(library, row.module);
        continue;
      }
      loader::LoadedModule module = loader::load_module(library, row.module);
      // Binding comes before the insert, so the map only receives modules whose names were all
      // found.
      if (row.bind_names) row.bind_names(module);
      loaded.insert_or_assign(row.module, std::move(module));
    } catch (const loader::ModuleNotFound&) {
      // The library or one it needs is absent: tolerated for a few modules only.
      if (row.absence_tolerated) continue;
      throw;
    }
  }
  return loaded;
}

}  // namespace startup
