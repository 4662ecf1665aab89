#include "buffer/archive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "buffer/archive_scan.h"
#include "buffer/errors.h"
#include "buffer/reader_model.h"
#include "buffer/record.h"
#include "buffer_fixture.h"

namespace {

namespace bf = ::buffer;
using buffer_testing::BufferTest;
namespace fs = std::filesystem;
using ::testing::ElementsAre;

class ArchiveTest : public BufferTest {
 protected:
  fs::path records(const std::string& safe) const { return archive_folder() / (safe + ".jsonl"); }
  fs::path index(const std::string& safe) const { return archive_folder() / (safe + ".idx"); }
  void prepare(const std::string& safe, const std::string& record_bytes,
               std::optional<std::string> index_bytes) {
    fs::create_directories(archive_folder());
    write(records(safe), record_bytes);
    if (index_bytes) write(index(safe), *index_bytes);
  }
  static std::vector<std::string> texts(const std::vector<bf::archive_record>& list) {
    std::vector<std::string> out;
    for (const auto& r : list) out.push_back(r.value("text", std::string("?")));
    return out;
  }
};

// The manual clock's wall clock stands at 1700000000 s.
constexpr const char* NOW = "1700000000.0";

TEST_F(ArchiveTest, SafeNames) {
  const struct {
    std::string name;
    std::string safe;
  } cases[] = {
      {"map messages", "map messages"},
      {"chat?", "chat_"},
      {"chat/", "chat_"},
      {"General_Chats", "General_Chats"},
      {"team-1", "team-1"},
      {"", "buffer"},
      {"   ", "buffer"},
      {"  spaced  ", "spaced"},
      {"a.b", "a_b"},
      {"Gr\xC3\xBC\xC3\x9F\x65", "Gr\xC3\xBC\xC3\x9F\x65"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"\xC2\xBD", "\xC2\xBD"},   // ½ has a numeric value
      {"\xF0\x9F\x98\x80", "_"},  // an emoji is no letter
      {"bad\xC3", "bad_"},
      {"CON", "CON_"},
      {"nul", "nul_"},
      {"Com7", "Com7_"},
      {"CONSOLE", "CONSOLE"},
      {"LPT0", "LPT0"},
  };
  for (const auto& c : cases) EXPECT_EQ(bf::_safe_archive_name(c.name), c.safe) << c.name;

  const std::string long_a(300, 'a');
  const std::string long_b = std::string(299, 'a') + "b";
  const std::string safe_a = bf::_safe_archive_name(long_a);
  EXPECT_LE(safe_a.size() + 6, 255u);
  EXPECT_NE(safe_a, bf::_safe_archive_name(long_b));
  EXPECT_EQ(safe_a, bf::_safe_archive_name(long_a));
  // Every name whose record file fits in 255 bytes keeps its name, so its archive is found.
  for (const std::size_t length : {240u, 241u, 249u}) {
    EXPECT_EQ(bf::_safe_archive_name(std::string(length, 'x')), std::string(length, 'x'));
  }
  const std::string cut = bf::_safe_archive_name(std::string(250, 'x'));
  EXPECT_EQ(cut.size(), 249u);
  EXPECT_NE(cut, std::string(249, 'x'));
}

TEST_F(ArchiveTest, FirstAndFollowingAppendsAreByteExact) {
  EXPECT_FALSE(fs::exists(archive_folder()));
  bf::_archive_buffer_item("chat?", "hello", "aaaaaaaaaa");
  bf::_archive_buffer_item("chat?", "gr\xC3\xBC\xC3\x9F", "bbbbbbbbbb");
  core_.clock().advance(250);
  bf::_archive_buffer_item("chat?", "third", "cccccccccc");
  const std::string first =
      std::string("{\"id\": \"aaaaaaaaaa\", \"text\": \"hello\", \"created_at\": ") + NOW + "}\n";
  const std::string second =
      std::string("{\"id\": \"bbbbbbbbbb\", \"text\": \"gr\xC3\xBC\xC3\x9F\", \"created_at\": ") +
      NOW + "}\n";
  const std::string third =
      "{\"id\": \"cccccccccc\", \"text\": \"third\", \"created_at\": 1700000000.25}\n";
  EXPECT_EQ(read(records("chat_")), first + second + third);
  EXPECT_EQ(read(index("chat_")), bf::index_entry(0) + bf::index_entry(first.size()) +
                                      bf::index_entry(first.size() + second.size()));
  EXPECT_EQ(bf::_archive_record_count("chat/"), 3);
}

TEST_F(ArchiveTest, TornLastLineIsEndedBeforeTheNextRecord) {
  const std::string whole = "{\"id\": \"a\", \"text\": \"whole\"}\n";
  const std::string torn = "{\"id\": \"b\", \"text\": \"to";
  prepare("chat", whole + torn, bf::index_entry(0) + bf::index_entry(whole.size()));
  bf::_archive_buffer_item("chat", "next", "cccccccccc");
  const std::string bytes = read(records("chat"));
  EXPECT_EQ(bytes.substr(0, whole.size() + torn.size() + 1), whole + torn + "\n");
  const auto page = bf::_read_archive_page("chat", 3, 100);
  EXPECT_EQ(page.total, 3);
  EXPECT_THAT(texts(page.records), ElementsAre("whole", "next"));
}

TEST_F(ArchiveTest, EnsureRepairsTheIndex) {
  const std::string a = "{\"id\": \"a\", \"text\": \"\xC3\xA9t\xC3\xA9\"}\r\n";
  const std::string b = "{\"id\": \"b\", \"text\": \"two\"}\r\n";
  const std::string c = "{\"id\": \"c\", \"text\": \"three\"}";
  const std::string expected = bf::index_entry(0) + bf::index_entry(a.size() + 4) +
                               bf::index_entry(a.size() + 4 + b.size() + 1);
  const struct {
    const char* what;
    std::optional<std::string> index;
  } cases[] = {
      {"missing", std::nullopt},
      {"cut inside an entry", bf::index_entry(0) + "0000"},
      {"last entry at the end of the file",
       expected + bf::index_entry(a.size() + 4 + b.size() + 1 + c.size())},
      {"last entry unreadable", bf::index_entry(0) + "zzzzzzzzzzzzzzzzzzzz\n"},
      {"empty", std::string()},
  };
  for (const auto& kase : cases) {
    // Blank lines get no entry; offsets count bytes, CR LF included.
    prepare("chat", a + " \t\r\n" + b + "\n" + c, kase.index);
    bf::_ensure_archive_index("chat");
    EXPECT_EQ(read(index("chat")), expected) << kase.what;
  }

  // An index that passes the test stands, whatever its earlier entries say.
  const std::string trusted = bf::index_entry(5) + bf::index_entry(0);
  write(index("chat"), trusted);
  bf::_ensure_archive_index("chat");
  EXPECT_EQ(read(index("chat")), trusted);

  // Without a record file the index is emptied, and the record file is not created.
  fs::remove(records("chat"));
  bf::_ensure_archive_index("chat");
  EXPECT_EQ(read(index("chat")), "");
  EXPECT_FALSE(fs::exists(records("chat")));
  EXPECT_EQ(bf::_archive_record_count("chat"), 0);
}

// A record file of several read chunks and an index of several write chunks: lines and blank
// runs fall across every boundary.
TEST_F(ArchiveTest, RebuildOfALargeFileMatchesALineByLineCount) {
  std::string bytes;
  std::string expected;
  for (int i = 0; bytes.size() < (5u << 19); ++i) {
    if (i % 7 == 3) bytes += i % 2 ? " \t\n" : "\n";
    expected += bf::index_entry(bytes.size());
    bytes += "{\"id\": \"" + std::to_string(i) + "\", \"text\": \"" +
             std::string(static_cast<std::size_t>(i % 53), 'x') + "\"}\n";
  }
  ASSERT_GT(expected.size(), 3u << 18);
  prepare("chat", bytes, std::nullopt);
  EXPECT_TRUE(bf::_rebuild_archive_index("chat"));
  EXPECT_EQ(read(index("chat")), expected);
  EXPECT_EQ(bf::_read_archive_page("chat", INT64_MAX, 1).records.at(0)["text"],
            std::string(static_cast<std::size_t>((expected.size() / 21 - 1) % 53), 'x'));
}

TEST_F(ArchiveTest, RecordCountComesFromTheIndexSize) {
  fs::create_directories(archive_folder());
  EXPECT_EQ(bf::_archive_record_count("chat"), std::nullopt);
  write(index("chat"), std::string(41, '0'));
  EXPECT_EQ(bf::_archive_record_count("chat"), 1);
  EXPECT_EQ(bf::_archive_index_offset("chat", 5), std::nullopt);
  EXPECT_EQ(bf::_archive_index_offset("chat", -1), std::nullopt);
}

TEST_F(ArchiveTest, PagesAreClampedToTheArchive) {
  for (int i = 0; i < 10; ++i) {
    bf::_archive_buffer_item("chat", "line " + std::to_string(i), "id" + std::to_string(i));
  }
  const struct {
    std::int64_t end, count, start, size;
    const char* first;
  } cases[] = {
      {50, 3, 7, 3, "line 7"},
      {0, 3, 0, 0, nullptr},
      {2, 5, 0, 2, "line 0"},
      {10, 10, 0, 10, "line 0"},
      {-4, 3, 0, 0, nullptr},
      {5, -1, 6, 0, nullptr},
      {5, INT64_MIN, INT64_MAX, 0, nullptr},
  };
  for (const auto& c : cases) {
    const auto page = bf::_read_archive_page("chat", c.end, c.count);
    EXPECT_EQ(page.start, c.start) << c.end << "/" << c.count;
    EXPECT_EQ(page.total, 10);
    ASSERT_EQ(page.records.size(), static_cast<std::size_t>(c.size)) << c.end << "/" << c.count;
    if (c.first) {
      EXPECT_EQ(page.records.front()["text"], c.first);
    }
  }
  const auto empty = bf::_read_archive_page("other", 5, 5);
  EXPECT_TRUE(empty.records.empty());
  EXPECT_EQ(empty.start, 0);
  EXPECT_EQ(empty.total, 0);
}

TEST_F(ArchiveTest, RecordsOverAMegabyteReadAsBrokenLines) {
  constexpr std::size_t MB = 1 << 20;
  const struct {
    const char* name;
    std::vector<std::size_t> text_sizes;
    std::vector<std::size_t> sizes_read;
  } cases[] = {
      {"one huge line among small ones", {10, 2 * MB, 20}, {10, 20}},
      {"a large page of lines under the cap", {MB / 2, MB / 2, MB / 2}, {MB / 2, MB / 2, MB / 2}},
      {"a huge last line", {10, MB}, {10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string("chat ") + c.name;
    for (std::size_t i = 0; i < c.text_sizes.size(); ++i) {
      bf::_archive_buffer_item(name, std::string(c.text_sizes[i], 'x'), "id" + std::to_string(i));
    }
    const auto page = bf::_read_archive_page(name, 100, 100);
    EXPECT_EQ(page.start, 0);
    EXPECT_EQ(page.total, static_cast<std::int64_t>(c.text_sizes.size()));
    std::vector<std::size_t> sizes;
    for (const auto& record : page.records)
      sizes.push_back(record["text"].get<std::string>().size());
    EXPECT_EQ(sizes, c.sizes_read);
  }
}

TEST_F(ArchiveTest, UntrustedIndexEntriesNeverReachAnAllocation) {
  const std::string line = "{\"id\": \"a\", \"text\": \"one\"}\n";
  // Both offsets inside the index are wild; the record file is small.
  prepare("chat", line + line + line,
          bf::index_entry(0) + bf::index_entry(9'000'000'000'000'000'000ull) + bf::index_entry(1));
  // The last entry (1) lies inside the file, so the index stands.
  auto page = bf::_read_archive_page("chat", 2, 1);
  EXPECT_TRUE(page.records.empty());
  page = bf::_read_archive_page("chat", 1, 1);
  // From 0 to a wild end: the range is clamped to the file's 3 lines.
  EXPECT_EQ(page.records.size(), 3u);
  page = bf::_read_archive_page("chat", 3, 1);
  EXPECT_EQ(page.start, 2);
  // Offset 1 starts inside the first line, which reads as broken; the rest of the file follows.
  EXPECT_EQ(page.records.size(), 2u);
}

// White space around a line, ASCII or not, is not part of its record.
TEST_F(ArchiveTest, PageLinesAreReadWithWhiteSpaceAtEitherEnd) {
  prepare("chat",
          "{\"id\": \"a\", \"text\": \"plain\"}\n"
          "  {\"id\": \"b\", \"text\": \"spaces before\"}\n"
          "{\"id\": \"c\", \"text\": \"tab after\"}\t\n"
          "\xC2\xA0{\"id\": \"d\", \"text\": \"no-break space before\"}\n"
          "{\"id\": \"e\", \"text\": \"ideographic space after\"}\xE3\x80\x80\n",
          std::nullopt);
  EXPECT_THAT(texts(bf::_read_archive_page("chat", 5, 5).records),
              ElementsAre("plain", "spaces before", "tab after", "no-break space before",
                          "ideographic space after"));
}

// A search from the end crosses blocks of entries and stays within the bounds it is given.
TEST_F(ArchiveTest, FindsARecordByIdFromTheEnd) {
  for (int i = 0; i < 600; ++i) {
    bf::_archive_buffer_item("chat", "line " + std::to_string(i), "id" + std::to_string(i));
  }
  const struct {
    const char* id;
    std::int64_t begin, end;
    std::optional<std::int64_t> found;
  } cases[] = {
      {"id599", 0, 600, 599},
      {"id300", 0, 600, 300},
      {"id0", 0, 600, 0},
      {"id5", -10, INT64_MAX, 5},
      {"id300", 300, 301, 300},
      {"id599", 0, 599, std::nullopt},
      {"id300", 301, 600, std::nullopt},
      {"id3", 5, 2, std::nullopt},
      {"nowhere", 0, 600, std::nullopt},
      {"", 0, 600, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bf::_find_archive_record("chat", c.id, c.begin, c.end), c.found)
        << c.id << " in " << c.begin << ".." << c.end;
  }
  EXPECT_EQ(bf::_find_archive_record("other", "id1", 0, 10), std::nullopt);
}

TEST_F(ArchiveTest, FindsRecordsHoweverTheirLineIsWritten) {
  prepare("chat",
          "{\"id\": \"plain\", \"text\": \"a\"}\n"
          "{\"text\": \"b\", \"id\": \"late\"}\n"
          "  {\"id\": \"spaced\", \"text\": \"c\"}\r\n"
          "{\"id\": \"esc\\\"aped\", \"text\": \"d\"}\n"
          "{\"id\": 7, \"text\": \"e\"}\n"
          "{\"id\": \"\", \"text\": \"f\"}\n"
          "{\"id\": \"torn\", \"text\": \"cut sh",
          std::nullopt);
  bf::_ensure_archive_index("chat");
  ASSERT_EQ(bf::_archive_record_count("chat"), 7);
  const struct {
    const char* id;
    std::optional<std::int64_t> found;
  } cases[] = {
      {"plain", 0}, {"late", 1},        {"spaced", 2}, {"esc\"aped", 3},
      {"7", 4},     {"", std::nullopt}, {"torn", 6},
  };
  for (const auto& c : cases)
    EXPECT_EQ(bf::_find_archive_record("chat", c.id, 0, 7), c.found) << c.id;

  // Wild entries are read as no record, or clamped to the file; nothing is allocated for them.
  write(index("chat"), bf::index_entry(0) + bf::index_entry(9'000'000'000'000'000'000ull) +
                           std::string(20, 'x') + "\n" + bf::index_entry(1) + bf::index_entry(29));
  EXPECT_EQ(bf::_find_archive_record("chat", "plain", 0, 5), 0);
  EXPECT_EQ(bf::_find_archive_record("chat", "late", 0, 5), 4);
  EXPECT_EQ(bf::_find_archive_record("chat", "spaced", 0, 5), std::nullopt);
}

// Whatever the index holds, the backward reader gives lines that start lines of the record file
// and never overlap, so it looks at each byte about once: an entry counts only when it points at
// the start of a line before every newer entry that counted.
TEST_F(ArchiveTest, TheBackwardReaderLooksAtEachByteOnceWhateverTheIndexHolds) {
  std::string bytes;
  std::vector<std::uint64_t> starts;
  for (int i = 0; i < 40; ++i) {
    starts.push_back(bytes.size());
    bytes +=
        "{\"id\": \"id" + std::to_string(i) + "\", \"text\": \"" + std::string(200, 'x') + "\"}\n";
  }
  const auto index_of = [](const std::vector<std::uint64_t>& offsets) {
    std::string out;
    for (const std::uint64_t offset : offsets) out += bf::index_entry(offset);
    return out;
  };
  std::vector<std::uint64_t> alternating;
  for (int i = 0; i < 2000; ++i) alternating.push_back(i % 2 == 0 ? 0 : bytes.size());
  alternating.push_back(starts.back());
  std::vector<std::uint64_t> mid_line;
  for (const std::uint64_t start : starts) mid_line.push_back(start + 5);
  std::vector<std::uint64_t> repeated;
  for (int round = 0; round < 50; ++round)
    repeated.insert(repeated.end(), starts.begin(), starts.end());
  std::vector<std::uint64_t> descending(starts.rbegin(), starts.rend());
  std::vector<std::string> every_id;
  for (int i = 39; i >= 0; --i) every_id.push_back("id" + std::to_string(i));
  const struct {
    const char* name;
    std::string index;
    std::vector<std::string> ids;  // the ids read, newest position first
  } cases[] = {
      {"a sound index", index_of(starts), every_id},
      {"entries alternating 0 and the file's end", index_of(alternating), {"id39", "id0"}},
      {"every entry 0", index_of(std::vector<std::uint64_t>(3000, 0)), {"id0"}},
      {"entries inside lines", index_of(mid_line), {}},
      // Only the newest run counts: the older runs point after its first line.
      {"the whole run of entries fifty times", index_of(repeated), every_id},
      {"entries in falling order", index_of(descending), {"id0"}},
      {"entries that are no numbers", std::string(21 * 500, 'x'), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prepare("chat", bytes, c.index);
    bf::archive_reader_backwards reader("chat");
    ASSERT_FALSE(reader.failed());
    EXPECT_EQ(reader.total(), static_cast<std::int64_t>(c.index.size() / 21));
    std::size_t line_bytes = 0;
    std::vector<std::string> ids;
    std::int64_t expected_position = reader.total() - 1;
    while (const auto record = reader.next()) {
      EXPECT_EQ(record->position, expected_position--);
      if (!record->line) continue;
      line_bytes += record->line->size();
      ids.push_back(bf::record_line_id(*record->line).value_or("?"));
    }
    EXPECT_EQ(expected_position, -1);
    EXPECT_FALSE(reader.failed());
    EXPECT_LE(line_bytes, bytes.size());
    EXPECT_EQ(ids, c.ids);
  }

  // A line longer than a record may be reads as broken; the lines around it still count.
  const std::string huge =
      "{\"id\": \"huge\", \"text\": \"" + std::string(bf::MAX_RECORD_BYTES, 'y') + "\"}\n";
  const std::string small = "{\"id\": \"small\", \"text\": \"z\"}\n";
  prepare("chat", small + huge + small, index_of({0, small.size(), small.size() + huge.size()}));
  bf::archive_reader_backwards reader("chat");
  std::vector<bool> read;
  while (const auto record = reader.next()) read.push_back(record->line.has_value());
  EXPECT_THAT(read, ElementsAre(true, false, true));
}

// Shapes a player's text editor leaves, the index kept as it was: every entry after the edit
// points a few bytes off, mostly inside a line.
struct hand_edit {
  const char* name;
  std::function<std::string(const std::string&, const std::vector<std::size_t>&)> apply;
};
const std::vector<hand_edit>& hand_edits() {
  static const std::vector<hand_edit> edits = {
      // The shortest line: no run of later lines is as long, so no entry after it starts one.
      {"an old line deleted",
       [](const std::string& bytes, const std::vector<std::size_t>& starts) {
         return bytes.substr(starts[1]);
       }},
      {"words added to an old line",
       [](const std::string& bytes, const std::vector<std::size_t>& starts) {
         return bytes.substr(0, starts[4] - 3) + " and a few more words" +
                bytes.substr(starts[4] - 3);
       }},
      {"a byte-order mark in front",
       [](const std::string& bytes, const std::vector<std::size_t>&) {
         return "\xEF\xBB\xBF" + bytes;
       }},
      {"Windows line ends",
       [](const std::string& bytes, const std::vector<std::size_t>&) {
         std::string out;
         for (const char c : bytes) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
         return out;
       }},
  };
  return edits;
}

// Records of many lengths, and the offsets of their lines.
std::pair<std::string, std::vector<std::size_t>> varied_records(int count, int longest) {
  std::string bytes;
  std::vector<std::size_t> starts;
  for (int i = 0; i < count; ++i) {
    starts.push_back(bytes.size());
    bytes += "{\"id\": \"id" + std::to_string(i) + "\", \"text\": \"" +
             std::string(static_cast<std::size_t>(20 + (i * 7919) % longest), 'x') + "\"}\n";
  }
  return {bytes, starts};
}

std::string index_of_offsets(const std::vector<std::size_t>& offsets) {
  std::string out;
  for (const std::size_t offset : offsets) out += bf::index_entry(offset);
  return out;
}

// After an edit by hand the reader still reads about each byte of the record file once, in reads
// of a sane size, on a file well past its largest read; and it gives what the trust rule gives.
TEST_F(ArchiveTest, TheBackwardReaderStaysLinearAfterAHandEdit) {
  const auto [sound, starts] = varied_records(3000, 3400);  // about 5 MB
  const std::string index = index_of_offsets(starts);
  for (const hand_edit& edit : hand_edits()) {
    SCOPED_TRACE(edit.name);
    const std::string bytes = edit.apply(sound, starts);
    prepare("chat", bytes, index);
    bf::archive_reader_backwards reader("chat");
    std::vector<std::optional<std::string>> lines;
    while (const auto record = reader.next()) {
      lines.push_back(record->line ? std::optional<std::string>(*record->line) : std::nullopt);
    }
    ASSERT_FALSE(reader.failed());
    EXPECT_EQ(lines, bf::testing::lines_by_trust_rule(bytes, index));
    const auto files = static_cast<std::int64_t>(index.size() + bytes.size());
    EXPECT_LE(reader.bytes_read(),
              static_cast<std::int64_t>(index.size() + 2 * bytes.size()) + reader.total());
    EXPECT_LE(reader.reads(), files / (16 << 10) + 64);
  }
}

// With reads of a few bytes the window crosses every line; entries out of order, repeated or
// past the end, as a crafted index holds them, cost one byte each beyond what was read.
TEST_F(ArchiveTest, TheBackwardReaderGivesWhatTheTrustRuleGivesWhateverItsReads) {
  const auto [sound, starts] = varied_records(120, 300);
  std::vector<std::size_t> shuffled = starts;
  for (std::size_t i = 0; i < shuffled.size(); ++i) {
    std::swap(shuffled[i], shuffled[(i * 31 + 7) % shuffled.size()]);
  }
  std::vector<std::size_t> far_apart;
  for (std::size_t i = 0; i < 400; ++i) {
    far_apart.push_back(i % 2 == 0 ? starts[i % starts.size()] + 3 : sound.size() - 5 - i);
  }
  const struct {
    const char* name;
    std::string index;
  } indexes[] = {
      {"a sound index", index_of_offsets(starts)},
      {"every entry 1", index_of_offsets(std::vector<std::size_t>(500, 1))},
      {"entries shuffled", index_of_offsets(shuffled)},
      {"entries far apart, inside lines", index_of_offsets(far_apart)},
      {"entries past the end", index_of_offsets({0, 10, sound.size(), sound.size() * 2})},
  };
  const bf::reader_window_sizes window_sizes[] = {{1, 1}, {7, 64}, {64, 1024}, {}};
  const auto check = [&](const std::string& bytes, const std::string& index) {
    for (const bf::reader_window_sizes sizes : window_sizes) {
      SCOPED_TRACE(sizes.largest);
      prepare("chat", bytes, index);
      bf::archive_reader_backwards reader("chat", sizes);
      std::vector<std::optional<std::string>> lines;
      while (const auto record = reader.next()) {
        lines.push_back(record->line ? std::optional<std::string>(*record->line) : std::nullopt);
      }
      EXPECT_EQ(lines, bf::testing::lines_by_trust_rule(bytes, index));
      EXPECT_LE(reader.bytes_read(),
                static_cast<std::int64_t>(index.size() + 2 * bytes.size()) + reader.total());
    }
  };
  for (const auto& c : indexes) {
    SCOPED_TRACE(c.name);
    check(sound, c.index);
    check(sound.substr(0, sound.size() - 1), c.index);  // the last line unended
  }
  for (const hand_edit& edit : hand_edits()) {
    SCOPED_TRACE(edit.name);
    check(edit.apply(sound, starts), index_of_offsets(starts));
  }
}

TEST_F(ArchiveTest, WholeFileReadAndWrite) {
  std::vector<bf::archive_record> list(2);
  list[0]["id"] = "a";
  list[0]["text"] = "one";
  list[0]["created_at"] = 1700000000.5;
  list[1]["id"] = "b";
  list[1]["text"] = "t\nwo";
  ASSERT_TRUE(bf::_write_archive_records("chat", list));
  EXPECT_EQ(read(records("chat")),
            "{\"id\": \"a\", \"text\": \"one\", \"created_at\": 1700000000.5}\n"
            "{\"id\": \"b\", \"text\": \"t\\nwo\"}\n");
  EXPECT_EQ(bf::_read_archive_records("chat"), list);

  write(records("chat"), "{\"id\": \"a\"}\r\n\r\n{\"id\": \"b\"}\r\n");
  EXPECT_EQ(bf::_read_archive_records("chat").size(), 2u);
  write(records("chat"), "{\"id\": \"a\"}\n{broken\n");
  EXPECT_TRUE(bf::_read_archive_records("chat").empty());
  write(records("chat"), "{\"id\": \"a\xFF\"}\n");
  EXPECT_TRUE(bf::_read_archive_records("chat").empty());
  EXPECT_TRUE(bf::_read_archive_records("missing").empty());
}

TEST_F(ArchiveTest, UnmeasurableRecordFileGetsNoEntry) {
  fs::create_directories(records("chat"));
  bf::_archive_buffer_item("chat", "line", "aaaaaaaaaa");
  EXPECT_EQ(read(index("chat")), "");
}

TEST_F(ArchiveTest, FolderErrorsReachTheCallerButNotTheAppend) {
  core::install_data_folder((data() / "file").string());
  write(data() / "file", "not a folder");
  EXPECT_THROW(bf::_archive_dir(), core::FileError);
  EXPECT_THROW(bf::_ensure_archive_index("chat"), core::FileError);
  EXPECT_NO_THROW(bf::_archive_buffer_item("chat", "line", "aaaaaaaaaa"));
  EXPECT_EQ(bf::_archive_record_count("chat"), std::nullopt);
  core::install_data_folder("");
  EXPECT_THROW(bf::_archive_dir(), bf::ArchiveError);
}

TEST_F(ArchiveTest, AppendAfterTheFolderWasRemovedMakesItAgain) {
  bf::_archive_buffer_item("chat", "first", "aaaaaaaaaa");
  fs::remove_all(archive_folder());
  bf::_archive_buffer_item("chat", "second", "bbbbbbbbbb");
  const auto page = bf::_read_archive_page("chat", 10, 10);
  ASSERT_EQ(page.records.size(), 1u);
  EXPECT_EQ(page.records[0]["text"], "second");
}

TEST_F(ArchiveTest, LineTooLargeForARecordCostsItsRecordNotTheAppend) {
  // The record of a line this long cannot be built; nothing of the line itself is read.
  const char first = 'x';
  const std::string_view huge(&first, std::string().max_size());
  EXPECT_NO_THROW(bf::_archive_buffer_item("chat", huge, "aaaaaaaaaa"));
  bf::_archive_buffer_item("chat", "next", "bbbbbbbbbb");
  const auto page = bf::_read_archive_page("chat", 10, 10);
  ASSERT_EQ(page.records.size(), 1u);
  EXPECT_EQ(page.records[0]["text"], "next");
}

TEST_F(ArchiveTest, SlowAppendsAreLogged) {
  // A slow append cannot be made on demand; the log line for an append of the threshold's
  // length is built by the shared logger, so here only its name is checked.
  bf::_log_buffer_spike("_archive_buffer_item.chat", 150.0);
  EXPECT_THAT(read(work() / "_internal" / "client_performance_spikes.log"),
              ::testing::HasSubstr(" _archive_buffer_item.chat 150.0ms\n"));
}

}  // namespace
