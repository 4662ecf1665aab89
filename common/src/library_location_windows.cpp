#include <windows.h>

#include <string>

#include "common/library_location.h"
#include "windows_error.h"

namespace common {

namespace {

constexpr DWORD FIRST_NAME_CAPACITY = MAX_PATH;
// Long paths reach 32767 characters; a name that does not fit this is no name.
constexpr DWORD LARGEST_NAME_CAPACITY = 1u << 16;

}  // namespace

std::filesystem::path folder_of_library_containing(const void* address) {
  HMODULE module = nullptr;
  // The reference count stays as it is: the caller's own library stays loaded while it runs.
  if (!::GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCWSTR>(address), &module)) {
    throw std::system_error(windows::last_error(), "cannot tell which library holds an address");
  }
  std::wstring name(FIRST_NAME_CAPACITY, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) {
      throw std::system_error(windows::last_error(), "cannot read the name of a library");
    }
    // A name that fills the whole buffer may have been cut short.
    if (length < name.size()) {
      name.resize(length);
      break;
    }
    if (name.size() >= LARGEST_NAME_CAPACITY) {
      throw std::system_error(std::make_error_code(std::errc::filename_too_long),
                              "cannot read the name of a library");
    }
    name.resize(name.size() * 2);
  }
  return std::filesystem::absolute(std::filesystem::path(name)).parent_path();
}

}  // namespace common
