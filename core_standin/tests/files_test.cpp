// The stand-in's file service and cipher on real files.
#include "core_standin/files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/testing/temp_folder.h"
#include "core/cipher.h"
#include "core/errors.h"
#include "core/files.h"

namespace {

using common::testing::read_file;
using common::testing::write_file;

// Every test gets freshly installed services, and the destructor takes both down so that later
// tests do not inherit them.
class StandinFilesTest : public common::testing::TempFolderTest {
 protected:
  StandinFilesTest() { core_standin::install_file_services(); }
  ~StandinFilesTest() override {
    core::install_cipher_service(nullptr);
    core::install_file_service(nullptr);
  }
};

TEST_F(StandinFilesTest, LoadingAFileRemovesWhatAKilledWriteOfItLeft) {
  const std::string target = path("xx.lng").string();
  // Carries the id of a process that has ended, so no running write can own this temporary. The
  // test below covers a live owner.
  const std::string leftover = "xx.lng" + std::string(common::TEMPORARY_MARK) +
                               std::to_string(common::testing::ended_process_id()) + "-0-7";
  struct Case {
    const char* name;
    // Whether the target is enciphered before load runs.
    bool enciphered;
    std::function<void()> load;
  };
  // Loads that throw are listed too: the leftover has to go even when the key is wrong or the file
  // is plain.
  const Case cases[] = {
      {"read", false, [&] { core::file_get_contents(target); }},
      {"decipher", true, [&] { core::file_decrypt(target, "key"); }},
      {"decipher a plain file", false,
       [&] { EXPECT_THROW(core::file_decrypt(target, "key"), core::NotEnciphered); }},
      {"decipher with another key", true,
       [&] { EXPECT_THROW(core::file_decrypt(target, "other key"), core::CipherError); }},
      {"encipher", false, [&] { core::file_encrypt(target, "key"); }},
  };
  for (const Case& c : cases) {
    // Written anew for each case, because an earlier case may have left the target enciphered.
    write_file(target, "hello=Hallo\n");
    if (c.enciphered) core::file_encrypt(target, "key");
    // Placed after file_encrypt, since enciphering removes leftovers itself, as the last case
    // shows.
    write_file(path(leftover), "hello=Hallo\n");  // the plain text of a killed decipher step
    c.load();
    EXPECT_EQ(entries(), std::vector<std::string>{"xx.lng"}) << c.name;
  }
}

TEST_F(StandinFilesTest, ATemporaryOfAWriteStillRunningStays) {
  write_file(path("xx.lng"), "hello=Hallo\n");
  // Held open by this process until the test ends, so its temporary belongs to a live writer.
  common::FileReplacement running(path("xx.lng"));
  const std::string temporary = running.temporary_path().filename().string();
  EXPECT_EQ(core::file_get_contents(path("xx.lng").string()), "hello=Hallo\n");
  core::file_put_contents(path("xx.lng").string(), "hello=Servus\n");
  EXPECT_EQ(read_file(path("xx.lng")), "hello=Servus\n");
  // Just the target and the open temporary: the finished second write left none of its own.
  EXPECT_EQ(entries(), (std::vector<std::string>{"xx.lng", temporary}));
}

}  // namespace
