// Finding the sound-file library's folder by its file, in real folders.
#include "startup/sound_file_library.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "temp_folder.h"

namespace startup_test {
namespace {

namespace fs = std::filesystem;

// Builds a small folder tree for each row and checks which folder `find_sound_file_library_folder`
// returns for `lib.dll`, or that it returns none.
class SoundFileLibrary : public TempFolderTest {};

TEST_F(SoundFileLibrary, TheFirstFolderHoldingTheFileIsFound) {
  // Where several folders hold the file, the rows fix the order: game folder, `_internal`, then
  // its direct subfolders by name. `b` is created before `a`, yet `a` is expected, so creation
  // order must not decide.
  const struct {
    const char* case_name;
    std::vector<const char*> files;    // relative to the game folder
    std::vector<const char*> folders;  // relative to the game folder
    std::optional<const char*> found;  // relative to the game folder; "" for the folder itself
  } cases[] = {
      {"in the game folder", {"lib.dll", "_internal/lib.dll"}, {}, ""},
      {"in _internal", {"_internal/lib.dll"}, {}, "_internal"},
      {"in a data folder inside _internal",
       {"_internal/_sound_data/lib.dll"},
       {},
       "_internal/_sound_data"},
      {"in two data folders: the first by name",
       {"_internal/b/lib.dll", "_internal/a/lib.dll"},
       {},
       "_internal/a"},
      {"_internal before its data folders",
       {"_internal/a/lib.dll", "_internal/lib.dll"},
       {},
       "_internal"},
      {"only deeper down", {"_internal/a/b/lib.dll"}, {}, std::nullopt},
      {"a folder of that name", {}, {"_internal/lib.dll"}, std::nullopt},
      {"no _internal", {}, {}, std::nullopt},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.case_name);
    // A new folder per row, `game0`, `game1` and so on, keeps one row's files from satisfying the
    // next.
    const fs::path game = folder() / ("game" + std::to_string(round++));
    fs::create_directories(game);
    for (const char* file : c.files) write(game / file, "library");
    // Creates a folder called `lib.dll` in one row, so a check for mere existence would fail
    // there.
    for (const char* inner : c.folders) fs::create_directories(game / inner);
    const std::optional<fs::path> found = startup::find_sound_file_library_folder(game, "lib.dll");
    if (c.found) {
      ASSERT_TRUE(found.has_value());
      // Joining an empty path would add a trailing separator and compare unequal to `game`, so
      // that case is compared directly.
      EXPECT_EQ(*found, std::string(*c.found).empty() ? game : game / *c.found);
    } else {
      EXPECT_FALSE(found.has_value()) << *found;
    }
  }
}

}  // namespace
}  // namespace startup_test
