#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <string_view>

#include "platform_library.h"

namespace loader::platform {

namespace {

// dlopen reports no error code, only a message. The library itself is looked at directly; for a
// library it needs, the dynamic loader's own message for a file it could not open is the one
// sign there is.
LibraryFailure open_failure(const std::string& path, std::string_view reason) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
    return LibraryFailure::NOT_FOUND;
  }
  return reason.find("cannot open shared object file") != std::string_view::npos
             ? LibraryFailure::NOT_FOUND
             : LibraryFailure::OTHER;
}

}  // namespace

void* open_library(const std::string& path, LibraryError& error) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    error.reason = reason != nullptr ? reason : "unknown error";
    error.failure = open_failure(path, error.reason);
  }
  return handle;
}

void* find_symbol(void* library, const std::string& symbol, LibraryError& error) {
  dlerror();
  void* address = dlsym(library, symbol.c_str());
  if (address == nullptr) {
    const char* reason = dlerror();
    error.reason = reason != nullptr ? reason : "symbol is null";
    error.failure = LibraryFailure::NOT_FOUND;
  }
  return address;
}

std::string library_file_name(const std::string& module) { return "lib" + module + ".so"; }

}  // namespace loader::platform
