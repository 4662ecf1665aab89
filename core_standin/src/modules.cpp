#include "modules.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <string>

namespace core_standin {

namespace {

std::filesystem::path own_folder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&own_folder), &info) == 0 || info.dli_fname == nullptr) {
    throw launcher::ModuleLoadError("the stand-in core cannot find its own library's folder");
  }
  return std::filesystem::absolute(info.dli_fname).parent_path();
}

}  // namespace

const launcher::LoadedModule& module(std::string_view name) {
  static const std::filesystem::path folder = own_folder();
  static std::map<std::string, launcher::LoadedModule, std::less<>> loaded;
  if (auto found = loaded.find(name); found != loaded.end()) return found->second;
  launcher::LoadedModule module =
      launcher::load_module(launcher::module_library_path(folder, name), name);
  return loaded.emplace(std::string(name), std::move(module)).first->second;
}

}  // namespace core_standin
