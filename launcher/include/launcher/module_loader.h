#pragma once
// Loads a module library at run time, calls its entry point and binds operations by name.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/module.h"

namespace launcher {

// A module that cannot be loaded, or lacks an operation that must be bound. The message names
// the module, and the operation where one is missing.
class ModuleLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LoadedModule {
 public:
  LoadedModule(std::string name, const tarnwick::ModuleTable* table);

  const std::string& name() const { return name_; }
  const tarnwick::ModuleTable& table() const { return *table_; }

  // The operation of that name; throws ModuleLoadError when the module has none.
  tarnwick::GenericOperation require(std::string_view operation) const;

  template <typename Function>
  Function* bind(std::string_view operation) const {
    return reinterpret_cast<Function*>(require(operation));
  }

 private:
  std::string name_;
  const tarnwick::ModuleTable* table_;
};

// The file name of a module's library in a folder ("lib" + name + ".so" on POSIX).
std::filesystem::path module_library_path(const std::filesystem::path& folder,
                                          std::string_view module);

// Opens the library (it stays loaded for the life of the process) and calls the module's entry.
LoadedModule load_module(const std::filesystem::path& library, std::string_view module);

}  // namespace launcher
