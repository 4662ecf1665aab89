#pragma once
// Step 7 of start-up: every module is loaded once, in a fixed order, and the names the game
// core calls are checked. A module that is missing or fails ends start-up, except those whose
// absence is tolerated: when such a module (or a library it needs) cannot be found, it is
// skipped; any other failure of it still ends start-up.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "loader/module_loader.h"

namespace startup {

struct ModuleRow {
  std::string module;
  // The library's base name when it differs from the module's (the stand-in core).
  std::string library;
  // Binds every name the core calls; throws ModuleLoadError naming a missing or mistyped one.
  std::function<void(const loader::LoadedModule&)> bind_names;
  bool absence_tolerated = false;
  // A library its module loads on first use (the prompt's toolkit, slow to load): start-up only
  // makes sure it is there and readable, so that a game without it ends here, not in play.
  bool loaded_on_first_use = false;
};

// The modules of this system and the game core, in their loading order.
const std::vector<ModuleRow>& module_rows();

// Loads each row from `folder` in order, or checks that its library is there for a row loaded
// on first use. Returns the loaded modules by name (a tolerated module that is absent and a row
// loaded on first use are left out). Raises loader::ModuleLoadError naming the module (and the
// operation) on the first failure.
std::map<std::string, loader::LoadedModule> load_modules(const std::vector<ModuleRow>& rows,
                                                         const std::filesystem::path& folder);

}  // namespace startup
