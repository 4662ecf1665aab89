/*
 * Loads the libraries named by a list of rows, in list order, and returns the loaded modules keyed
 * by module name. A row may tolerate that its library does not exist and is then left out of the
 * result; other load errors end the whole run and reach the caller.
 */
#include <string_view>

#include "startup/module_list.h"

namespace startup {

namespace {

// The loader's message for a library (or one it needs) that does not exist.
bool is_not_found(const std::filesystem::path& library, const launcher::ModuleLoadError& error) {
  if (!std::filesystem::exists(library)) return true;
  const std::string_view message = error.what();
  return message.find("cannot open shared object file") != std::string_view::npos ||
         message.find("The specified module could not be found") != std::string_view::npos;
}

}  // namespace

std::map<std::string, launcher::LoadedModule> load_modules(const std::vector<ModuleRow>& rows,
                                                            const std::filesystem::path& folder) {
  std::map<std::string, launcher::LoadedModule> loaded;
  for (const ModuleRow& row : rows) {
    const std::filesystem::path library =
        launcher::module_library_path(folder, row.library.empty() ? row.module : row.library);
    try {
      launcher::LoadedModule module = launcher::load_module(library, row.module);
      // Names are bound before the module is moved into the map on the next line.
      if (row.bind_names) row.bind_names(module);
      loaded.insert_or_assign(row.module, std::move(module));
    } catch (const launcher::ModuleLoadError& error) {
      // Tolerance covers absence alone: a library that is there but fails for another reason still
      // throws.
      if (row.absence_tolerated && is_not_found(library, error)) continue;
      throw;
    }
  }
  return loaded;
}

}  // namespace startup
