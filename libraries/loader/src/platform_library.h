#pragma once
// The platform's native-library calls, kept behind three functions. A failure says whether
// something was not there (a library, one it needs, or a name), which start-up tolerates for a
// few modules, or failed otherwise, which it never does.

#include <string>

namespace loader::platform {

enum class LibraryFailure {
  // The library, a library it needs, or the symbol does not exist.
  NOT_FOUND,
  // Anything else: a damaged file, a library of another architecture, a failing initialiser.
  OTHER,
};

struct LibraryError {
  LibraryFailure failure = LibraryFailure::OTHER;
  // The platform's reason, for messages.
  std::string reason;
};

// A handle to the opened library, or nullptr with the failure in `error`.
void* open_library(const std::string& path, LibraryError& error);

// The address of an exported symbol, or nullptr with the failure in `error`.
void* find_symbol(void* library, const std::string& symbol, LibraryError& error);

// The file name of a module's library ("lib" + name + ".so" on POSIX, name + ".dll" on Windows).
std::string library_file_name(const std::string& module);

}  // namespace loader::platform
