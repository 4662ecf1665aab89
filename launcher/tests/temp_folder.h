#pragma once
// The shared temporary-folder fixture, with writes that create missing folders.

#include <filesystem>
#include <string>

#include "common/testing/temp_folder.h"

namespace startup_test {

class TempFolderTest : public common::testing::TempFolderTest {
 protected:
  static void write(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    common::testing::write_file(file, bytes);
  }
  static std::string read(const std::filesystem::path& file) {
    return common::testing::read_file(file);
  }
};

}  // namespace startup_test
