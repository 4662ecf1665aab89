/*
 * Makes and removes temporary folders, and reads and writes whole files for tests. The fixture
 * names its folder after the running test, and the folder's lifetime is that of the TempFolder
 * object.
 */
#include "common/testing/temp_folder.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace common::testing {

TempFolder::TempFolder(std::string_view prefix) {
  std::string name(prefix);
  // Parameterised test names carry '/', which must not become folders.
  std::replace(name.begin(), name.end(), '/', '_');
  std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
  // mkdtemp replaces the six X in place, so pattern holds the real name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "cannot make " + pattern);
  }
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The form with an error code, because a destructor must not throw; what cannot be removed stays
  // behind.
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // The system lists a folder in no fixed order, so tests could not compare the names unsorted.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

std::string current_test_name() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Outside a running test there is no test info.
  if (info == nullptr) return "tarnwick-test";
  return std::string(info->test_suite_name()) + "-" + info->name();
}

}  // namespace

TempFolderTest::TempFolderTest() : folder_(current_test_name()) {}

int ended_process_id() {
  const pid_t child = ::fork();
  // _exit skips exit handlers and the flushing of buffers copied from the parent, which would
  // otherwise print twice.
  if (child == 0) ::_exit(0);
  if (child < 0) throw std::system_error(errno, std::generic_category(), "cannot fork");
  ::waitpid(child, nullptr, 0);
  // Once reaped, the child is not even a zombie, though the system may later reuse its number.
  return child;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the check, so a failure to flush the last bytes is seen too. ADD_FAILURE lets
  // the test run on.
  out.close();
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

}  // namespace common::testing
