#pragma once
// What the archive fuzz targets share to put an input's files on disk: one data folder for the
// process, emptied before every input, and the core's disk file and folder services over it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/data_folder.h"
#include "core/files.h"
#include "core_standin/data_folder.h"
#include "core_standin/files.h"

namespace fuzz_disk {

class DataFolder {
 public:
  // A folder of this process's own in the temporary folder, named from `prefix`.
  explicit DataFolder(std::string_view prefix)
      : root_(std::filesystem::temp_directory_path() /
              (std::string(prefix) + std::to_string(::getpid()))) {}
  ~DataFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;
  // The folder, emptied, with its archive folder made.
  const std::filesystem::path& fresh() {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "buffer_archive");
    return root_;
  }

 private:
  std::filesystem::path root_;
};

// False when the bytes could not all be written.
inline bool write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out.flush());
}

// The disk file and folder services over the fakes, for the length of one input.
class DiskServices {
 public:
  explicit DiskServices(const std::filesystem::path& data) {
    core_standin::install_file_services();
    core_standin::install_directory_service();
    core::install_data_folder(data.string());
  }
  ~DiskServices() {
    core::install_data_folder("");
    core::install_directory_service(nullptr);
    core::install_file_service(nullptr);
  }
  DiskServices(const DiskServices&) = delete;
  DiskServices& operator=(const DiskServices&) = delete;
};

}  // namespace fuzz_disk
