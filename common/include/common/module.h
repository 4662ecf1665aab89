#pragma once
// The one convention every loadable module follows. A module library exports a single C entry
// point named "tarnwick_module_" + the module's name. The entry performs the module's
// first-loading effects exactly once (a second call only hands out the table again) and returns
// the module's table of named operations. Whoever binds an operation knows its C++ type and
// casts the generic pointer back to it.

#include <cstddef>
#include <string_view>

namespace tarnwick {

using GenericOperation = void (*)();

struct ModuleOperation {
  const char* name;
  GenericOperation address;
};

struct ModuleTable {
  const char* module;
  const ModuleOperation* operations;
  std::size_t count;
};

using ModuleEntry = const ModuleTable* (*)();

inline constexpr std::string_view MODULE_ENTRY_PREFIX = "tarnwick_module_";

// Looks an operation up by name; nullptr when the table has none of that name.
inline GenericOperation find_operation(const ModuleTable& table, std::string_view name) {
  for (std::size_t i = 0; i < table.count; ++i) {
    if (name == table.operations[i].name) return table.operations[i].address;
  }
  return nullptr;
}

template <typename Function>
GenericOperation operation(Function* function) {
  return reinterpret_cast<GenericOperation>(function);
}

}  // namespace tarnwick

// Declares a module's entry point with C linkage, exported from its shared library.
#define TARNWICK_MODULE_ENTRY(name) \
  extern "C" __attribute__((visibility("default"))) const ::tarnwick::ModuleTable* tarnwick_module_##name()
