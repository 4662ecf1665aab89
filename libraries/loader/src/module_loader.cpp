/*
 * Turns a library path and a module name into a LoadedModule whose operations can be bound.
 * load_module opens the library, looks up its entry point and passes that to enter_module, which
 * runs it and wraps the table it returns. Later binds go through require, which checks name and
 * type before a pointer is cast. Failures surface as exceptions.
 */
#include "loader/module_loader.h"

#include <system_error>

#include "common/file.h"
#include "platform_library.h"

namespace loader {

// The table is borrowed and not freed here, so it must outlive this object and its copies.
LoadedModule::LoadedModule(std::string name, const tarnwick::ModuleTable* table)
    : name_(std::move(name)), table_(table) {}

bool LoadedModule::has(std::string_view operation) const {
  return tarnwick::find_operation(*table_, operation) != nullptr;
}

const tarnwick::ModuleOperation& LoadedModule::require(std::string_view operation,
                                                       const std::type_info& type) const {
  const tarnwick::ModuleOperation* entry = tarnwick::find_operation(*table_, operation);
  if (entry == nullptr) {
    throw ModuleLoadError("module '" + name_ + "' has no operation '" + std::string(operation) +
                          "'");
  }
  // type_info compares by mangled name, so the same type from two libraries matches.
  if (entry->type == nullptr || *entry->type != type) {
    throw ModuleLoadError("module '" + name_ + "' has operation '" + std::string(operation) +
                          "' of another type than the caller expects");
  }
  // bind casts the entry's pointer unchecked, relying on both tests above having passed.
  return *entry;
}

std::filesystem::path module_library_path(const std::filesystem::path& folder,
                                          std::string_view module) {
  return folder / platform::library_file_name(std::string(module));
}

LoadedModule enter_module(std::string_view module, tarnwick::ModuleEntry entry) {
  const std::string name(module);
  tarnwick::ModuleEntryError error;
  const tarnwick::ModuleTable* table = entry(&error);
  if (table == nullptr) {
    // An entry that returns null without writing a message is still reported, with a fallback
    // reason.
    throw ModuleLoadError("module '" + name + "' failed to load: " +
                          (error.message[0] != '\0' ? error.message : "no operation table"));
  }
  return LoadedModule(name, table);
}

namespace {

std::string cannot_load(const std::string& module, const std::filesystem::path& library,
                        const std::string& reason) {
  return "cannot load module '" + module + "' from '" + library.string() + "': " + reason;
}

}  // namespace

void check_module_library(const std::filesystem::path& library, std::string_view module) {
  std::error_code error;
  if (common::File::open(library, common::File::Mode::read, error).is_open()) return;
  const std::string message =
      cannot_load(std::string(module), library,
                  error == std::errc::not_supported ? "not a regular file" : error.message());
  // The second code arises when a parent in the path is a file, so nothing can exist below it.
  if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
    throw ModuleNotFound(message);
  }
  throw ModuleLoadError(message);
}

LoadedModule load_module(const std::filesystem::path& library, std::string_view module) {
  const std::string name(module);
  platform::LibraryError error;
  void* handle = platform::open_library(library.string(), error);
  // The handle is not closed on any path below, so the table and function pointers inside the
  // library stay valid.
  if (handle == nullptr) {
    const std::string message = cannot_load(name, library, error.reason);
    if (error.failure == platform::LibraryFailure::NOT_FOUND) throw ModuleNotFound(message);
    throw ModuleLoadError(message);
  }
  // For "probe" the symbol sought is "tarnwick_module_probe".
  const std::string entry_name = std::string(tarnwick::MODULE_ENTRY_PREFIX) + name;
  void* entry = platform::find_symbol(handle, entry_name, error);
  if (entry == nullptr) {
    // Here NOT_FOUND means the symbol, not the library, so a plain ModuleLoadError is thrown;
    // ModuleNotFound would make a present library look absent.
    if (error.failure == platform::LibraryFailure::NOT_FOUND) {
      throw ModuleLoadError("module '" + name + "' has no entry point '" + entry_name + "'");
    }
    throw ModuleLoadError("module '" + name + "': cannot look up entry point '" + entry_name +
                          "': " + error.reason);
  }
  return enter_module(name, reinterpret_cast<tarnwick::ModuleEntry>(entry));
}

}  // namespace loader
