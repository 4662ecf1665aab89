#pragma once
// Loads a module library at run time, calls its entry point and binds operations by name and
// declared type (see common/module.h).

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "common/export.h"
#include "common/module.h"

TARNWICK_EXPORT_BEGIN
namespace loader {

// A module that cannot be loaded, whose entry failed, or that lacks an operation that must be
// bound or has it with another type. The message names the module, and the operation where one
// is missing or mistyped.
class ModuleLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The module's library, or a library it needs, does not exist (as the platform's loader tells,
// not by its message text). Any other failure to load is a plain ModuleLoadError.
class ModuleNotFound : public ModuleLoadError {
 public:
  using ModuleLoadError::ModuleLoadError;
};

class LoadedModule {
 public:
  LoadedModule(std::string name, const tarnwick::ModuleTable* table);

  const std::string& name() const { return name_; }
  const tarnwick::ModuleTable& table() const { return *table_; }

  // True when the table has an entry of that name, of whatever type.
  bool has(std::string_view operation) const;

  // The declared operation Op: a function pointer for a function, a pointer to the value for a
  // constant. Throws ModuleLoadError when the entry is missing or of another type.
  template <typename Op>
  auto bind() const {
    const tarnwick::ModuleOperation& entry = require(Op::name, typeid(typename Op::type));
    if constexpr (std::is_function_v<typename Op::type>) {
      return reinterpret_cast<typename Op::type*>(entry.function);
    } else {
      return static_cast<const typename Op::type*>(entry.constant);
    }
  }

 private:
  const tarnwick::ModuleOperation& require(std::string_view operation,
                                           const std::type_info& type) const;

  std::string name_;
  const tarnwick::ModuleTable* table_;
};

// The file name of a module's library in a folder ("lib" + name + ".so" on POSIX).
std::filesystem::path module_library_path(const std::filesystem::path& folder,
                                          std::string_view module);

// Opens the library (it stays loaded for the life of the process) and calls the module's entry.
// Raises ModuleNotFound when the library or one it needs does not exist, ModuleLoadError for
// every other failure.
LoadedModule load_module(const std::filesystem::path& library, std::string_view module);

// Makes sure, without opening it as a library, that a module's library is there as a regular
// file that can be read: for a library its module loads on first use, long after start-up.
// Raises ModuleNotFound with load_module's message when nothing is there, ModuleLoadError when
// what is there is no readable file. The libraries it needs are not looked at.
void check_module_library(const std::filesystem::path& library, std::string_view module);

// Calls an entry point the caller linked directly (tests, and modules that link each other).
LoadedModule enter_module(std::string_view module, tarnwick::ModuleEntry entry);

}  // namespace loader
TARNWICK_EXPORT_END
