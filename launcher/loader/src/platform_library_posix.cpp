/*
 * Opens libraries and looks up symbols through dlopen and dlsym; a failure comes back as nullptr
 * with a reason in `error`, which success leaves untouched.
 */
#include <dlfcn.h>

#include "platform_library.h"

namespace launcher::platform {

void* open_library(const std::string& path, std::string& error) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    error = reason != nullptr ? reason : "unknown error";
  }
  return handle;
}

void* find_symbol(void* library, const std::string& symbol, std::string& error) {
  // Clears any older error, so the dlerror below can only report on this lookup.
  dlerror();
  void* address = dlsym(library, symbol.c_str());
  if (address == nullptr) {
    const char* reason = dlerror();
    error = reason != nullptr ? reason : "symbol is null";
  }
  return address;
}

std::string library_file_name(const std::string& module) { return "lib" + module + ".so"; }

}  // namespace launcher::platform
