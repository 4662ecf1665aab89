#pragma once
// A fresh game core of recording fakes with real files: every test gets its own data folder
// and working folder in the temporary directory, and the disk file and folder services.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/data_folder.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/testing/fake_core.h"
#include "core_standin/data_folder.h"
#include "core_standin/files.h"

namespace buffer_testing {

namespace fs = std::filesystem;

class BufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A test of a table is named "Name/row": one folder, not a folder in another.
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '_');
    root_ = fs::temp_directory_path() / ("buffer_" + std::to_string(::getpid()) + "_" + test);
    fs::remove_all(root_);
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "work" / "_internal");
    previous_folder_ = fs::current_path();
    fs::current_path(root_ / "work");
    core_standin::install_file_services();
    core_standin::install_directory_service();
    core::install_data_folder((root_ / "data").string());
  }

  void TearDown() override {
    core::install_data_folder("");
    core::install_directory_service(nullptr);
    core::install_file_service(nullptr);
    fs::current_path(previous_folder_);
    fs::remove_all(root_);
  }

  fs::path data() const { return root_ / "data"; }
  fs::path archive_folder() const { return root_ / "data" / "buffer_archive"; }
  fs::path work() const { return root_ / "work"; }

  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::vector<std::string> entries_of(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().filename() != "buffer_archive") names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  static void write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  core::testing::FakeCore core_;
  fs::path root_;
  fs::path previous_folder_;
};

}  // namespace buffer_testing
