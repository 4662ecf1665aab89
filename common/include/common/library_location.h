#pragma once
// Where a loaded library sits, so that a module can find the modules installed beside it.
//
//   const auto folder = common::folder_of_library_containing(&some_function_of_this_library);
//
// The address names the library (shared object, DLL or the executable itself) that holds it.
// Raises std::system_error when the system cannot tell which library holds the address.

#include <filesystem>
#include <system_error>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace common {

// The absolute path of the folder of the library that holds `address`.
std::filesystem::path folder_of_library_containing(const void* address);

template <typename Result, typename... Arguments>
std::filesystem::path folder_of_library_containing(Result (*function)(Arguments...)) {
  return folder_of_library_containing(reinterpret_cast<const void*>(function));
}

}  // namespace common
TARNWICK_EXPORT_END
