/*
 * Turns a library file into a LoadedModule whose operations can be looked up by name. load_module
 * opens the library, calls the entry function it exports for the module and keeps the table that
 * returns; require searches that table. A failed step throws ModuleLoadError with the module's
 * name.
 */
#include "launcher/module_loader.h"

#include "launcher/platform_library.h"

namespace launcher {

// The table is borrowed, not copied or freed, so it must outlive this object.
LoadedModule::LoadedModule(std::string name, const tarnwick::ModuleTable* table)
    : name_(std::move(name)), table_(table) {}

tarnwick::GenericOperation LoadedModule::require(std::string_view operation) const {
  tarnwick::GenericOperation address = tarnwick::find_operation(*table_, operation);
  if (address == nullptr) {
    throw ModuleLoadError("module '" + name_ + "' has no operation '" + std::string(operation) +
                          "'");
  }
  return address;
}

std::filesystem::path module_library_path(const std::filesystem::path& folder,
                                          std::string_view module) {
  return folder / ("lib" + std::string(module) + ".so");
}

LoadedModule load_module(const std::filesystem::path& library, std::string_view module) {
  const std::string name(module);
  std::string error;
  void* handle = platform::open_library(library.string(), error);
  if (handle == nullptr) {
    throw ModuleLoadError("cannot load module '" + name + "' from '" + library.string() +
                          "': " + error);
  }
  // The symbol is built from the module's name, not the library's file name, so one library can
  // export entries for several modules.
  const std::string entry_name = std::string(tarnwick::MODULE_ENTRY_PREFIX) + name;
  void* entry = platform::find_symbol(handle, entry_name, error);
  if (entry == nullptr) {
    throw ModuleLoadError("module '" + name + "' has no entry point '" + entry_name + "'");
  }
  const tarnwick::ModuleTable* table = reinterpret_cast<tarnwick::ModuleEntry>(entry)();
  if (table == nullptr) {
    throw ModuleLoadError("module '" + name + "' returned no operation table");
  }
  return LoadedModule(name, table);
}

}  // namespace launcher
