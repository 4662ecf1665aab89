// The bytes the writer produces and the reader accepts or refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <optional>

#include "bramblet/archive.h"
#include "test_support.h"

namespace {

using bramblet_test::archive_header;
using bramblet_test::bytes;
using bramblet_test::entry;
using bramblet_test::le32;
using common::testing::read_file;
using common::testing::write_file;

class ArchiveFormat : public common::testing::TempFolderTest {};

TEST_F(ArchiveFormat, EmptyArchiveIsTheBareHeader) {
  bramblet::bramblet archive;
  archive.create(path("empty.dat"));
  EXPECT_TRUE(archive.active());
  archive.close();
  // The magic comes first, then three little-endian integers: 1, the entry count at offset 8, and
  // a last field the writer leaves zero.
  EXPECT_EQ(read_file(path("empty.dat")),
            bytes({0x53, 0x46, 0x50, 0x76, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ArchiveFormat, OneEntryArchiveMatchesByteForByte) {
  bramblet::bramblet archive;
  archive.create(path("one.dat"));
  ASSERT_TRUE(archive.add_bytes("xyz", "a"));
  archive.close();
  const std::string expected =
      bytes({0x53, 0x46, 0x50, 0x76, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,  // header, count 1
             0x53, 0x46, 0x50, 0x76, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0,  // entry record
             0x61, 0x78, 0x79, 0x7A});
  EXPECT_EQ(read_file(path("one.dat")), expected);

  archive.open(path("one.dat"));
  ASSERT_EQ(archive.files().size(), 1u);
  // The content starts after the 16-byte header, the 16-byte entry record and the one-byte name:
  // 16 + 16 + 1 = 33.
  EXPECT_EQ(archive.files()[0].start_offset, 33);
  EXPECT_EQ(archive.files()[0].content_length, 3);
}

TEST_F(ArchiveFormat, EmptyNameAndContentTakeSixteenBytes) {
  bramblet::bramblet archive;
  archive.create(path("a.dat"));
  ASSERT_TRUE(archive.add_bytes("", ""));
  archive.close();
  // With no name and no content, the twelve zero bytes are the record's three integers, so the
  // whole file is 32 bytes.
  EXPECT_EQ(read_file(path("a.dat")), archive_header(1) + "SFPv" + std::string(12, '\0'));
}

TEST_F(ArchiveFormat, TextNameIsStoredAsItsUtf8Bytes) {
  bramblet::bramblet archive;
  archive.create(path("a.dat"));
  ASSERT_TRUE(archive.add_bytes("", "\xC3\xA9"));  // é
  archive.close();
  // The name length counts bytes, not characters: this single character is stored as two bytes, so
  // the field holds 2. Skipping 16 bytes leaves the header out of the comparison.
  EXPECT_EQ(read_file(path("a.dat")).substr(16), "SFPv" + le32(2) + le32(0) + le32(0) + "\xC3\xA9");
}

TEST_F(ArchiveFormat, VersionAndReservedFieldsAreIgnored) {
  // The odd values are 2 and 77 in the header and -9 in the middle of the record. The fields that
  // matter are the count 1, the name length 1 and the content length 2, which also keeps
  // "trailing" out of the entry.
  const std::string odd = "SFPv" + le32(2) + le32(1) + le32(77) +  //
                          "SFPv" + le32(1) + le32(-9) + le32(2) + "n" + "hi" + "trailing";
  write_file(path("odd.dat"), odd);
  bramblet::bramblet archive;
  archive.open(path("odd.dat"));
  ASSERT_EQ(archive.file_count(), 1);
  EXPECT_EQ(archive.get_file("n")->getvalue(), "hi");
}

TEST_F(ArchiveFormat, CountGovernsWhichEntriesExist) {
  // Both files hold a well-formed entry that a reader scanning for magics would find; a count of 0
  // or -4 has to hide it.
  write_file(path("zero.dat"), archive_header(0) + entry("x", "1"));
  write_file(path("negative.dat"), archive_header(-4) + entry("x", "1"));
  // The second record stops after one integer, so trying to read it would raise an error; the
  // count of 1 must stop the reader before it gets there.
  write_file(path("partial.dat"), archive_header(1) + entry("x", "1") + "SFPv" + le32(1));
  for (const char* name : {"zero.dat", "negative.dat"}) {
    bramblet::bramblet archive;
    archive.open(path(name));
    EXPECT_EQ(archive.file_count(), 0) << name;
    EXPECT_FALSE(archive.file_exists("x")) << name;
  }
  // An entry whose count was never written is trailing bytes, never read.
  bramblet::bramblet archive;
  archive.open(path("partial.dat"));
  EXPECT_EQ(archive.list_files(), std::vector<std::string>{"x"});
}

TEST_F(ArchiveFormat, DuplicateNamesAreListedAndTheFirstIsFound) {
  bramblet::bramblet archive;
  archive.create(path("dup.dat"));
  archive.add_bytes("first", "x");
  archive.add_bytes("other", "y");
  archive.add_bytes("second", "x");
  // There is no close before this open, so all three entries and their count must be in the file
  // by the time it is read back.
  archive.open(path("dup.dat"));
  // Listing keeps file order and repeats, while the lookup table keeps the slot of the first "x",
  // which is why get_file returns "first".
  EXPECT_EQ(archive.list_files(), (std::vector<std::string>{"x", "y", "x"}));
  EXPECT_EQ(archive.get_file("x")->getvalue(), "first");
}

// How a damaged file is met: the error, and the entries that stay readable after it.
struct Malformed {
  const char* label;
  std::string content;
  std::optional<std::string> bad_reason;  // a BadBramblet with this reason
  // When this is false and bad_reason is empty, opening has to succeed despite the damage.
  bool truncated;                         // a TruncatedBramblet
  std::vector<std::string> indexed;       // names indexed, before or without an error
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label in place of a
// dump of the struct's bytes.
void PrintTo(const Malformed& malformed, std::ostream* out) { *out << malformed.label; }

// A short or wrong magic is reported as a bad archive, with a reason that tells header from entry,
// while a valid magic followed by too few field bytes counts as truncated. Lengths that overrun
// the file are accepted for the last entry, whose name is cut to the bytes present; content that
// overruns with another entry still due fails when that entry's magic is sought. Negative lengths
// are refused before the entry is indexed: skipping -16 bytes from offset 33 would step back to
// 17, inside the record just read.
std::vector<Malformed> malformed_archives() {
  const std::string header1 = archive_header(1);
  return {
      {"empty file", "", "Invalid header", false, {}},
      {"three bytes", "SFP", "Invalid header", false, {}},
      {"other magic", "SFPw" + std::string(12, '\0'), "Invalid header", false, {}},
      {"lower-case magic", "sfpv" + std::string(12, '\0'), "Invalid header", false, {}},
      {"magic only", "SFPv", std::nullopt, true, {}},
      {"header cut at 15", archive_header(0).substr(0, 15), std::nullopt, true, {}},
      {"count 1, no entry", header1, "Abrupt ending to data", false, {}},
      {"entry magic cut", header1 + "SF", "Abrupt ending to data", false, {}},
      {"entry magic wrong",
       header1 + "SFPx" + std::string(12, '\0'),
       "Abrupt ending to data",
       false,
       {}},
      {"entry record cut", header1 + "SFPv" + le32(1), std::nullopt, true, {}},
      {"count 3, two entries",
       archive_header(3) + entry("a", "1") + entry("b", "22"),
       "Abrupt ending to data",
       false,
       {"a", "b"}},
      {"content runs past the end",
       archive_header(2) + "SFPv" + le32(1) + le32(0) + le32(INT32_MAX) + "a" + "xy",
       "Abrupt ending to data",
       false,
       {"a"}},
      {"negative name length",
       archive_header(2) + entry("a", "1") + "SFPv" + le32(-1) + le32(0) + le32(0),
       "Abrupt ending to data",
       false,
       {"a"}},
      {"negative content length",
       header1 + "SFPv" + le32(1) + le32(0) + le32(-16) + "a",
       "Abrupt ending to data",
       false,
       {}},
      {"most negative lengths",
       header1 + "SFPv" + le32(INT32_MIN) + le32(0) + le32(INT32_MIN),
       "Abrupt ending to data",
       false,
       {}},
      {"name longer than the file",
       header1 + "SFPv" + le32(INT32_MAX) + le32(0) + le32(0) + "abc",
       std::nullopt,
       false,
       {"abc"}},
      {"last content cut short",
       header1 + "SFPv" + le32(1) + le32(0) + le32(100) + "a" + "0123",
       std::nullopt,
       false,
       {"a"}},
      {"huge count",
       archive_header(INT32_MAX) + entry("a", "1"),
       "Abrupt ending to data",
       false,
       {"a"}},
  };
}

class MalformedArchive : public common::testing::TempFolderTest,
                         public ::testing::WithParamInterface<Malformed> {};

// Each case opens one damaged file, checks how the damage is reported, and then checks that the
// entries indexed up to that point still work.
TEST_P(MalformedArchive, IsRefusedWithItsReasonAndKeepsEarlierEntries) {
  const Malformed& c = GetParam();
  write_file(path("bad.dat"), c.content);
  bramblet::bramblet archive;
  std::function<void()> open = [&] { archive.open(path("bad.dat")); };
  if (c.bad_reason) {
    // A plain EXPECT_THROW would check the type alone; catching the exception by hand lets the
    // reason and what() be compared too. FAIL returns from the test if nothing is thrown.
    try {
      open();
      FAIL() << "expected BadBramblet";
    } catch (const bramblet::BadBramblet& error) {
      EXPECT_EQ(error.reason, *c.bad_reason);
      EXPECT_STREQ(error.what(), c.bad_reason->c_str());
    }
  } else if (c.truncated) {
    EXPECT_THROW(open(), bramblet::TruncatedBramblet);
  } else {
    EXPECT_NO_THROW(open());
  }
  // These checks run after a throw as well: the archive stays open in read mode and keeps the
  // entries indexed before the fault.
  EXPECT_TRUE(archive.active());
  EXPECT_EQ(archive.mode(), bramblet::BRAM_READ);
  EXPECT_EQ(archive.list_files(), c.indexed);
  EXPECT_EQ(archive.file_count(), static_cast<std::int64_t>(c.indexed.size()));
  for (const std::string& name : c.indexed) {
    EXPECT_TRUE(archive.file_exists(name));
    EXPECT_TRUE(archive.get_file(name).has_value());
    // Each extraction overwrites the same output, and entries whose content is cut short must
    // still extract successfully.
    EXPECT_TRUE(archive.extract_file(name, path("out")));
  }
}

INSTANTIATE_TEST_SUITE_P(Refusals, MalformedArchive, ::testing::ValuesIn(malformed_archives()),
                         [](const ::testing::TestParamInfo<Malformed>& info) {
                           // Parameterized test names may hold only letters, digits and
                           // underscores and must be unique, so "count 3, two entries" becomes
                           // "count_3__two_entries". Two labels that differ only in punctuation
                           // would clash.
                           std::string name = info.param.label;
                           for (char& c : name) {
                             // The cast matters because isalnum is undefined for negative values,
                             // which a plain char can hold.
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

TEST_F(ArchiveFormat, EntryCutShortReadsWhatTheFileHolds) {
  write_file(path("cut.dat"),
             archive_header(1) + "SFPv" + le32(1) + le32(0) + le32(100) + "a" + "0123");
  bramblet::bramblet archive;
  archive.open(path("cut.dat"));
  ASSERT_EQ(archive.files().size(), 1u);
  // The index reports the declared length of 100 even though four bytes follow the name; the
  // shortfall shows only when the content is read or extracted.
  EXPECT_EQ(archive.files()[0].content_length, 100);
  EXPECT_EQ(archive.get_file("a")->getvalue(), "0123");
  ASSERT_TRUE(archive.extract_file("a", path("a.out")));
  EXPECT_EQ(read_file(path("a.out")), "0123");
}

}  // namespace
