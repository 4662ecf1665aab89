/*
 * Loads modules by name from the folder of this library and caches them for the life of the
 * process. A failed load caches nothing, so the next call tries again.
 */
#include "modules.h"

#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "common/library_location.h"

namespace core_standin {

namespace {

std::filesystem::path own_folder() {
  try {
    return common::folder_of_library_containing(&own_folder);
  } catch (const std::system_error&) {
    throw loader::ModuleLoadError("the stand-in core cannot find its own library's folder");
  }
}

}  // namespace

const loader::LoadedModule& module(std::string_view name) {
  static const std::filesystem::path folder = own_folder();
  static std::map<std::string, loader::LoadedModule, std::less<>> loaded;
  if (auto found = loaded.find(name); found != loaded.end()) return found->second;
  loader::LoadedModule module =
      loader::load_module(loader::module_library_path(folder, name), name);
  // Map entries never move, so references handed out earlier survive later loads.
  return loaded.emplace(std::string(name), std::move(module)).first->second;
}

}  // namespace core_standin
