// Under Wine: the folders start-up adds to the native-library search path. The sound-file
// library's folder is found by its file, before anything has loaded the library.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "startup/platform.h"
#include "startup/sound_file_library.h"

namespace {

namespace fs = std::filesystem;

bool loads_from_added_folders(const std::string& name) {
  HMODULE library =
      LoadLibraryExW(fs::path(name).wstring().c_str(), nullptr, LOAD_LIBRARY_SEARCH_USER_DIRS);
  if (library == nullptr) return false;
  FreeLibrary(library);
  return true;
}

TEST(NativeLibraryFolders, TheGameFolderItsInternalFolderAndTheSoundFileLibrarysFolderJoin) {
  const fs::path game =
      fs::temp_directory_path() / ("tarnwick_folders_" + std::to_string(std::random_device()()));
  const struct {
    const char* case_name;
    fs::path copy;
  } cases[] = {
      {"game folder", game / "in_game_folder.dll"},
      {"_internal", game / "_internal" / "in_internal.dll"},
      {"the sound-file library's own folder",
       game / "_internal" / "_sound_data" / startup::SOUND_FILE_LIBRARY},
  };
  // The probe library was built beside the test program, its working folder.
  for (const auto& c : cases) {
    fs::create_directories(c.copy.parent_path());
    fs::copy_file("folder_probe.dll", c.copy);
    EXPECT_FALSE(loads_from_added_folders(c.copy.filename().string())) << c.case_name;
  }
  startup::platform::add_native_library_folders(game);
  for (const auto& c : cases) {
    EXPECT_TRUE(loads_from_added_folders(c.copy.filename().string())) << c.case_name;
  }
  std::error_code ignored;
  fs::remove_all(game, ignored);
}

}  // namespace
