#pragma once
// The client's modules as the stand-in game reaches them: by name, from the folder that holds
// the stand-in core's own library, where start-up loaded them. Loading a module start-up already
// loaded binds its table again without running its entry a second time.

#include <string_view>

#include "loader/module_loader.h"

namespace core_standin {

// Raises loader::ModuleLoadError when the module cannot be loaded. Main thread only.
const loader::LoadedModule& module(std::string_view name);

}  // namespace core_standin
