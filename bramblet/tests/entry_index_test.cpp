// Looking entries up by name in an opened archive: the first entry of a name wins, names are
// compared byte for byte whatever their length, and the index views stay within the archive.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "bramblet/archive.h"
#include "test_support.h"

namespace {

using bramblet_test::archive_header;
using bramblet_test::entry;
using common::testing::write_file;

class ArchiveLookup : public common::testing::TempFolderTest {};

// Names of every length around the hash's word boundaries, names that are prefixes of one
// another, that differ only in their last byte or hold NUL bytes; each written three times in
// scattered order so that only the first may be found.
std::vector<std::string> awkward_names() {
  std::vector<std::string> names;
  for (std::size_t length = 0; length <= 40; ++length) {
    names.push_back(std::string(length, 'n'));
    if (length > 0) names.push_back(std::string(length - 1, 'n') + 'm');
  }
  names.push_back(std::string("a\0", 2));
  names.push_back(std::string("a\0\0", 3));
  names.push_back(std::string("\0a", 2));
  for (int i = 0; i < 3000; ++i) names.push_back("sounds/step" + std::to_string(i) + ".ogg");
  return names;
}

TEST_F(ArchiveLookup, FirstEntryOfEveryNameIsFound) {
  const std::vector<std::string> names = awkward_names();
  std::string bytes;
  std::int64_t count = 0;
  std::map<std::string, std::string> first;
  for (int round = 0; round < 3; ++round) {
    // Each round walks the names from another starting point, so repeats are interleaved.
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string& name = names[(i + round * 977) % names.size()];
      const std::string content = "r" + std::to_string(round) + "#" + std::to_string(i);
      bytes += entry(name, content);
      first.try_emplace(name, content);
      ++count;
    }
  }
  write_file(path("many.dat"), archive_header(count) + bytes);

  bramblet::bramblet archive;
  archive.open(path("many.dat"));
  ASSERT_EQ(archive.file_count(), count);
  for (const auto& [name, content] : first) {
    ASSERT_TRUE(archive.file_exists(name)) << name;
    EXPECT_EQ(archive.get_file(name)->getvalue(), content) << name;
  }
  for (const std::string& missing :
       {std::string(41, 'n'), std::string("a"), std::string("a\0\0\0", 4),
        std::string("sounds/step3000.ogg"), std::string("Sounds/step1.ogg")}) {
    EXPECT_FALSE(archive.file_exists(missing)) << missing;
  }
}

TEST_F(ArchiveLookup, IndexedRecordsViewTheirNames) {
  write_file(path("a.dat"),
             archive_header(3) + entry("first", "1") + entry("", "22") + entry("third", "333"));
  bramblet::bramblet archive;
  archive.open(path("a.dat"));
  const bramblet::EntryList files = archive.files();
  ASSERT_EQ(files.size(), 3u);
  std::vector<std::string> seen;
  std::int64_t expected_offset = 16;
  for (const bramblet::file& record : files) {
    expected_offset += 16 + static_cast<std::int64_t>(record.name.size());
    EXPECT_EQ(record.start_offset, expected_offset) << record.name;
    expected_offset += record.content_length;
    seen.emplace_back(record.name);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "", "third"}));
  EXPECT_TRUE(archive.file_exists(""));
  EXPECT_EQ(archive.get_file("")->getvalue(), "22");

  // Opened again, the index is built anew: nothing of the earlier archive is found.
  write_file(path("b.dat"), archive_header(1) + entry("other", "x"));
  archive.open(path("b.dat"));
  EXPECT_FALSE(archive.file_exists("first"));
  EXPECT_EQ(archive.files()[0].name, "other");
  // A view taken earlier shows the index the archive holds now, and nothing once it is closed.
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files.front().name, "other");
  archive.close();
  EXPECT_TRUE(files.empty());
}

}  // namespace
