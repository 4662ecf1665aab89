// Steps 1, 4 and 6: the program folder, loose script sources and the pending sound archive.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bramblet/archive.h"
#include "startup/internal_folder.h"
#include "startup/sound_archive.h"
#include "startup/working_folder.h"
#include "temp_folder.h"

namespace startup_test {
namespace {

namespace fs = std::filesystem;

// The program folder is the one that holds the executable, or its parent when that folder is
// called _internal in any mix of case. The whole name must match: "internal" and "_internal_x" are
// kept as they are.
TEST(WorkingFolder, InternalFolderInAnyCaseGivesItsParent) {
  const struct {
    const char* executable;
    const char* folder;
  } cases[] = {
      {"/games/tarnwick/tarnwick", "/games/tarnwick"},
      {"/games/tarnwick/_internal/tarnwick", "/games/tarnwick"},
      {"/games/tarnwick/_INTERNAL/tarnwick", "/games/tarnwick"},
      {"/games/tarnwick/_InTeRnAl/tarnwick", "/games/tarnwick"},
      {"/games/tarnwick/internal/tarnwick", "/games/tarnwick/internal"},
      {"/games/_internal_x/tarnwick", "/games/_internal_x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(startup::program_folder_for(c.executable), fs::path(c.folder)) << c.executable;
  }
}

class Folders : public TempFolderTest {};

TEST_F(Folders, EnteringTheProgramFolderSetsScriptDirAndTheWorkingFolder) {
  // The working folder belongs to the whole process, so it is saved here and put back at the end;
  // later tests would otherwise start in a folder that TearDown removes.
  const fs::path before = fs::current_path();
  fs::create_directories(folder() / "_Internal");
  // Only the path is handed over; no program file is created there.
  startup::enter_program_folder(folder() / "_Internal" / "tarnwick");
  EXPECT_EQ(fs::current_path(), folder());
  EXPECT_EQ(startup::script_dir, folder().string());
  fs::current_path(before);
}

// The case of the extension counts, so b.PY stays, and so does c.pyc. The file sub/d.py stays
// because the removal does not go down into subfolders.
TEST_F(Folders, OnlyLooseScriptSourcesDirectlyInsideAreRemoved) {
  const fs::path internal = folder() / "_internal";
  for (const char* name : {"a.py", "b.PY", "c.pyc", "phonon.dll", "sub/d.py"}) {
    write(internal / name, "x");
  }
  fs::create_directories(internal / "folder.py");
  startup::remove_loose_script_sources(internal);
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(internal)) {
    left.push_back(fs::relative(entry.path(), internal).string());
  }
  // Directory iteration has no fixed order, while ElementsAre compares in order.
  std::sort(left.begin(), left.end());
  EXPECT_THAT(left, ::testing::ElementsAre("b.PY", "c.pyc", "phonon.dll", "sub", "sub/d.py"));
}

TEST_F(Folders, AMissingInternalFolderHasNothingToRemove) {
  EXPECT_NO_THROW(startup::remove_loose_script_sources(folder() / "_internal"));
}

// Within this namespace the fixture hides the enumeration of the same name, so the tests spell out
// startup::SoundArchiveSwap for the results.
class SoundArchiveSwap : public TempFolderTest {
 protected:
  void make_archive(const fs::path& file, const std::string& content) {
    std::unique_ptr<bramblet::bramblet> archive = bramblet::make_bramblet();
    archive->create(file);
    // A failed ASSERT leaves this helper but not the calling test, which goes on.
    ASSERT_TRUE(archive->add_bytes(content, "entry"));
    archive->close();
  }
  std::string entry_of(const fs::path& file) {
    std::unique_ptr<bramblet::bramblet> archive = bramblet::make_bramblet();
    // The file is opened afresh from disk, so a match also proves that what lies there is a
    // readable archive.
    archive->open(file);
    return archive->get_file("entry")->getvalue();
  }
};

TEST_F(SoundArchiveSwap, PendingArchiveReplacesTheCurrentOne) {
  make_archive(folder() / "sounds.dat", "old");
  make_archive(folder() / "sounds1.dat", "new");
  EXPECT_EQ(startup::swap_pending_sound_archive(folder()), startup::SoundArchiveSwap::swapped);
  EXPECT_EQ(entry_of(folder() / "sounds.dat"), "new");
  // The pending name must be free afterwards, or the next start would find an archive to swap
  // again.
  EXPECT_FALSE(fs::exists(folder() / "sounds1.dat"));
}

TEST_F(SoundArchiveSwap, PendingArchiveBecomesTheArchiveWhenThereWasNone) {
  make_archive(folder() / "sounds1.dat", "new");
  EXPECT_EQ(startup::swap_pending_sound_archive(folder()), startup::SoundArchiveSwap::swapped);
  EXPECT_EQ(entry_of(folder() / "sounds.dat"), "new");
}

TEST_F(SoundArchiveSwap, WithoutAPendingArchiveNothingChanges) {
  make_archive(folder() / "sounds.dat", "old");
  // A folder under the pending name must not count as an archive, and the current one has to stay
  // untouched.
  fs::create_directories(folder() / "sounds1.dat");  // not an ordinary file
  EXPECT_EQ(startup::swap_pending_sound_archive(folder()),
            startup::SoundArchiveSwap::nothing_pending);
  EXPECT_EQ(entry_of(folder() / "sounds.dat"), "old");
}

TEST_F(SoundArchiveSwap, ATornPendingArchiveIsSetAsideAndTheOldOneKept) {
  make_archive(folder() / "sounds.dat", "old");
  make_archive(folder() / "sounds1.dat", std::string(1000, 'n'));
  // Forces the file to 500 bytes, so it no longer is the archive that was written. The same 500
  // bytes are expected under the .broken name below, which shows that the torn file is renamed and
  // not deleted.
  fs::resize_file(folder() / "sounds1.dat", 500);
  EXPECT_EQ(startup::swap_pending_sound_archive(folder()),
            startup::SoundArchiveSwap::broken_kept_aside);
  EXPECT_EQ(entry_of(folder() / "sounds.dat"), "old");
  EXPECT_FALSE(fs::exists(folder() / "sounds1.dat"));
  EXPECT_EQ(fs::file_size(folder() / "sounds1.dat.broken"), 500u);
}

}  // namespace
}  // namespace startup_test
