#include "startup/module_list.h"

namespace startup {

std::map<std::string, launcher::LoadedModule> load_modules(const std::vector<ModuleRow>& rows,
                                                           const std::filesystem::path& folder) {
  std::map<std::string, launcher::LoadedModule> loaded;
  for (const ModuleRow& row : rows) {
    const std::filesystem::path library =
        launcher::module_library_path(folder, row.library.empty() ? row.module : row.library);
    try {
      launcher::LoadedModule module = launcher::load_module(library, row.module);
      if (row.bind_names) row.bind_names(module);
      loaded.insert_or_assign(row.module, std::move(module));
    } catch (const launcher::ModuleNotFound&) {
      // The library or one it needs is absent: tolerated for a few modules only.
      if (row.absence_tolerated) continue;
      throw;
    }
  }
  return loaded;
}

}  // namespace startup
