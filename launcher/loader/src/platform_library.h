#pragma once
// The platform's native-library calls, kept behind three functions.

#include <string>

namespace launcher::platform {

// A handle to the opened library, or nullptr with the platform's reason in `error`.
void* open_library(const std::string& path, std::string& error);

// The address of an exported symbol, or nullptr with the reason in `error`.
void* find_symbol(void* library, const std::string& symbol, std::string& error);

// The file name of a module's library ("lib" + name + ".so" on POSIX, name + ".dll" on Windows).
std::string library_file_name(const std::string& module);

}  // namespace launcher::platform
