#include <dlfcn.h>

#include <cerrno>

#include "common/library_location.h"

namespace common {

std::filesystem::path folder_of_library_containing(const void* address) {
  Dl_info info{};
  if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr || *info.dli_fname == '\0') {
    throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory),
                            "cannot tell which library holds an address");
  }
  // The loader reports the name it was given, which may be relative to the working folder.
  return std::filesystem::absolute(info.dli_fname).parent_path();
}

}  // namespace common
