/*
 * Gives the core its folder operations on the real file system and chooses the per-user data
 * folder from the environment. default_data_folder only builds the name and creates nothing.
 */
#include "core_standin/data_folder.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/data_folder.h"
#include "core/files.h"

namespace core_standin {
namespace {

class DiskDirectories : public core::DirectoryService {
 public:
  bool directory_exists(const std::string& path) override {
    std::error_code error;
    // With an error code, a path that cannot be examined reads as no directory instead of
    // throwing.
    return std::filesystem::is_directory(path, error);
  }
  void directory_create(const std::string& path) override {
    std::error_code error;
    // Missing parents are created too, and a folder that already exists is not an error.
    std::filesystem::create_directories(path, error);
    if (error) throw core::FileError("cannot create " + path + ": " + error.message());
  }
};

}  // namespace

void install_directory_service() {
  core::install_directory_service(std::make_shared<DiskDirectories>());
}

void install_data_folder_services() {
  install_directory_service();
  core::install_data_folder(default_data_folder());
}

std::string default_data_folder() {
  // A variable that is set but empty counts as unset, here and below.
  if (const char* folder = std::getenv("TARNWICK_DATA_DIR"); folder != nullptr && *folder) {
    return folder;
  }
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data) {
    return std::string(data) + "/tarnwick";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home) {
    return std::string(home) + "/.local/share/tarnwick";
  }
  // Relative, so it lies in the working folder.
  return "tarnwick_data";
}

}  // namespace core_standin
