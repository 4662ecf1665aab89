// A buffer list restored from a snapshot older than the archives: the game ended (killed, power
// cut) after lines were archived but before the next save. Read from the newest line up through
// the live list and every older page, as the player reads, each line comes exactly once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "buffer/add.h"
#include "buffer/archive.h"
#include "buffer/paging.h"
#include "buffer/reconcile.h"
#include "buffer/record.h"
#include "buffer/snapshot.h"
#include "buffer/snapshot_format.h"
#include "buffer/testing.h"
#include "buffer_fixture.h"
#include "navigation.h"

namespace {

namespace bf = ::buffer;
namespace fs = std::filesystem;
using buffer_testing::BufferTest;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class RestoreTest : public BufferTest {
 protected:
  void SetUp() override {
    BufferTest::SetUp();
    bf::testing::reset_module_state();
    for (const char* name : {"bnext", "bpos"}) {
      auto sound = core_.sound().make_sound(name);
      (std::string(name) == "bnext" ? core::globals().bnext : core::globals().bpos) = sound;
    }
    // No background save: the test takes the snapshot itself, where the game's save would.
    core::globals().buffersave = 0;
  }
  void TearDown() override {
    bf::testing::reset_module_state();
    BufferTest::TearDown();
  }

  // A first start: no archives, the buffers "all" and "chat" empty.
  void new_game() const {
    fs::remove_all(archive_folder());
    bf::buffers().clear();
    bf::create_buffer("all");
    bf::create_buffer("chat");
  }

  static void add_lines(int from, int to) {
    for (int i = from; i < to; ++i) bf::add_buffer_item("chat", "line " + std::to_string(i), "");
  }

  // Folders in place of the record files of "chat" and "all", as a file another program holds
  // or a full disk makes an append fail; the files are kept aside.
  void block_record_files() const {
    for (const char* name : {"chat", "all"}) {
      const fs::path records = archive_folder() / (std::string(name) + ".jsonl");
      if (fs::exists(records)) fs::rename(records, fs::path(records) += ".aside");
      fs::create_directories(records);
    }
  }
  void unblock_record_files() const {
    for (const char* name : {"chat", "all"}) {
      const fs::path records = archive_folder() / (std::string(name) + ".jsonl");
      fs::remove(records);
      if (fs::exists(fs::path(records) += ".aside"))
        fs::rename(fs::path(records) += ".aside", records);
    }
  }
  // A record written other than by an add: its index entry and its bytes.
  void append_record(const std::string& name, const std::string& bytes) const {
    const fs::path records = archive_folder() / (name + ".jsonl");
    std::ofstream(archive_folder() / (name + ".idx"), std::ios::binary | std::ios::app)
        << bf::index_entry(fs::file_size(records));
    std::ofstream(records, std::ios::binary | std::ios::app) << bytes;
  }
  // A record of "chat" and of "all" whose write stopped part-way, its line cut short.
  void tear_a_record() const {
    for (const char* name : {"chat", "all"})
      append_record(name, "{\"id\": \"torn\", \"text\": \"cut sh");
  }

  // The next start: the saved list in place of the live one, repaired as the core does.
  void restart(const std::string& saved) {
    bf::buffers() = bf::decode_buffers_snapshot(saved);
    bf::repair_buffer_timers();
    bf::prepare_buffers_for_fast_mode();
    bf::testing::reset_module_state();
  }

  // The numbers of the lines spoken while the player reads the buffer from its newest line up
  // until there are no older messages.
  std::vector<int> read_up(const std::string& name) {
    core::globals().bufferpos = bf::find_buffer(name);
    const std::size_t start = core_.speech().spoken().size();
    bf::bottombufferitem();
    const bf::buffer& b = bf::buffer_of(*bf::buffers()[core::globals().bufferpos]);
    for (int presses = 0; presses < 10'000 && !b.no_older_messages; ++presses) {
      core_.clock().advance(bf::OLDER_LOAD_THROTTLE_MS);
      bf::prevbufferitem();
    }
    std::vector<int> lines;
    const auto spoken = core_.speech().spoken();
    for (std::size_t i = start; i < spoken.size(); ++i) {
      if (spoken[i].text.rfind("line ", 0) == 0)
        lines.push_back(std::stoi(spoken[i].text.substr(5)));
    }
    return lines;
  }
};

// Every line from .. total - 1, once each, newest first.
std::vector<int> newest_first(int total, int from = 0) {
  std::vector<int> lines;
  for (int i = total - 1; i >= from; --i) lines.push_back(i);
  return lines;
}

// The lines from .. to - 1.
std::vector<int> lines_from(int from, int to) {
  std::vector<int> lines;
  for (int i = from; i < to; ++i) lines.push_back(i);
  return lines;
}

// How many of the lines from .. total - 1 were never read (but those gone), and how many more
// than once.
struct Miscount {
  int never = 0;
  int repeated = 0;
  bool operator==(const Miscount&) const = default;
  friend void PrintTo(const Miscount& m, std::ostream* out) {
    *out << m.never << " lines never read, " << m.repeated << " read more than once";
  }
};

Miscount miscount(const std::vector<int>& read, int total, int from = 0,
                  const std::vector<int>& gone = {}) {
  std::map<int, int> times;
  for (int line : read) ++times[line];
  Miscount m;
  for (int i = from; i < total; ++i) {
    m.never += times[i] == 0 && std::count(gone.begin(), gone.end(), i) == 0;
  }
  for (const auto& [line, count] : times) m.repeated += count > 1;
  return m;
}

TEST_F(RestoreTest, EveryArchivedLineIsReadOnceAfterTheGameEndedUnsaved) {
  // Every 200th line from line 300 on is followed by a record torn part-way.
  std::vector<int> torn;
  for (int line = 300; line < 3500; line += 200) torn.push_back(line);
  const struct {
    const char* name;
    int saved_after;                   // lines added when the snapshot was saved
    int total;                         // lines added before the game ended
    std::vector<int> failed = {};      // lines whose archive append failed
    std::vector<int> torn_after = {};  // lines after which a record write stopped part-way
    int lost = 0;        // lines before this one were never archived and leave the live list
    bool paged = false;  // an older page was read in before the save
    std::vector<int> gone = {};  // lines never archived that a trim takes out of the live list
  } cases[] = {
      {"ended without a save after 352 of 550 lines", 352, 550},
      {"ended right after a save", 550, 550},
      {"a live list at the limit, lines added past it", 3000, 3250},
      {"a live list trimmed before the save", 3100, 3300},
      {"a snapshot far behind its archive", 100, 6000},
      {"the newest saved line never archived", 6, 56, {5}},
      {"the newest saved line never archived, the list trimmed after", 2001, 3001, {2000}},
      {"a saved line in the middle never archived", 100, 300, {40}},
      {"the oldest saved line never archived", 50, 120, {0}},
      {"a saved list over the limit with a line never archived", 3050, 3050, {1500}, {}, 0, true},
      {"torn records among the newer ones", 100, 3600, {}, torn},
      // A line missing from a run of records and a record no line carries, on either side of
      // where the trim cuts: the two ends of the run still match.
      {"a line never archived, then a torn record, the cut between",
       2900,
       3011,
       {1},
       {11},
       0,
       false,
       {1}},
      {"a torn record, then a line never archived, the cut between", 2900, 3010, {11}, {0}},
      // Older than every line kept, they go as a trim takes them.
      {"no saved line archived, the archive far ahead", 100, 3600, lines_from(0, 100), {}, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    new_game();
    const auto add = [&](int from, int to) {
      for (int line = from; line < to; ++line) {
        core_.clock().advance(1);
        const bool fails = std::count(c.failed.begin(), c.failed.end(), line) > 0;
        if (fails) block_record_files();
        add_lines(line, line + 1);
        if (fails) unblock_record_files();
        if (std::count(c.torn_after.begin(), c.torn_after.end(), line)) tear_a_record();
      }
    };
    add(0, c.saved_after);
    for (const char* name : {"chat", "all"}) {
      if (!c.paged) break;
      core::globals().bufferpos = bf::find_buffer(name);
      core_.clock().advance(bf::OLDER_LOAD_THROTTLE_MS);
      bf::load_older_buffer_items();
    }
    const std::string saved = bf::encode_buffers_snapshot(bf::buffers());
    add(c.saved_after, c.total);

    restart(saved);
    for (const char* name : {"chat", "all"}) {
      SCOPED_TRACE(name);
      const bf::buffer& b = bf::buffer_of(*bf::buffers()[bf::find_buffer(name)]);
      EXPECT_LE(b.items.size(), bf::LIVE_BUFFER_LIMIT);
      const std::vector<int> read = read_up(name);
      EXPECT_EQ(miscount(read, c.total, c.lost, c.gone), Miscount{});
      std::vector<int> expected = newest_first(c.total, c.lost);
      std::erase_if(expected,
                    [&](int line) { return std::count(c.gone.begin(), c.gone.end(), line); });
      EXPECT_THAT(read, ElementsAreArray(expected));
    }
  }
}

// What a restore makes of a buffer and its archive: records newer than the newest archived live
// line join the live list; the oldest live line's record gives the archive position. Where no
// id can be matched the buffer stays as restored.
TEST_F(RestoreTest, LiveListAndArchivePositionComeFromTheIds) {
  const std::vector<std::string> archived = {"r0", "r1", "r2", "r3", "r4",
                                             "r5", "r6", "r7", "r8", "r9"};
  const struct {
    const char* name;
    std::vector<std::string> archive;
    std::vector<std::string> live;
    std::int64_t loaded_end;
    std::vector<std::string> live_after;
    std::int64_t loaded_end_after;
  } cases[] = {
      {"newer records",
       archived,
       {"r3", "r4", "r5"},
       -1,
       {"r3", "r4", "r5", "r6", "r7", "r8", "r9"},
       3},
      {"the newest record live", archived, {"r7", "r8", "r9"}, -1, {"r7", "r8", "r9"}, 7},
      {"a position held wrongly", archived, {"r7", "r8", "r9"}, 2, {"r7", "r8", "r9"}, 7},
      {"live lines not in a row",
       archived,
       {"r2", "r4", "r5"},
       -1,
       {"r2", "r4", "r5", "r6", "r7", "r8", "r9"},
       2},
      // A live line whose append failed keeps its place; the records newer than the newest
      // archived live line follow it.
      {"the newest live line not archived",
       archived,
       {"r7", "r8", "gone"},
       -1,
       {"r7", "r8", "gone", "r9"},
       7},
      {"the oldest live line not archived, position not derived",
       archived,
       {"gone", "r8"},
       -1,
       {"gone", "r8", "r9"},
       8},
      {"the oldest live line not archived, position held wrongly",
       archived,
       {"gone", "r8"},
       6,
       {"gone", "r8", "r9"},
       8},
      {"a position past the archive's end", archived, {"r8", "r9"}, 40, {"r8", "r9"}, 8},
      // Ids that cannot be matched.
      {"no live line archived", archived, {"gone", "lost"}, 4, {"gone", "lost"}, 4},
      {"no archive", {}, {"r3", "r4"}, -1, {"r3", "r4"}, -1},
      {"an empty live list", archived, {}, -1, {}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(archive_folder());
    for (const std::string& id : c.archive) bf::_archive_buffer_item("chat", "text " + id, id);
    auto b = std::make_shared<bf::buffer>("chat");
    for (const std::string& id : c.live) {
      b->items.push_back("text " + id);
      b->item_ids.push_back(id);
      b->item_timers[id] = core::timer();
    }
    b->archive_loaded_end = c.loaded_end;
    bf::buffers() = {b};
    bf::prepare_buffers_for_fast_mode();
    EXPECT_THAT(b->item_ids, ElementsAreArray(c.live_after));
    ASSERT_EQ(b->items.size(), c.live_after.size());
    for (std::size_t i = 0; i < c.live_after.size(); ++i) {
      EXPECT_EQ(b->items[i], "text " + c.live_after[i]);
      EXPECT_TRUE(b->item_timers.count(c.live_after[i])) << c.live_after[i];
    }
    EXPECT_EQ(b->archive_loaded_end, c.loaded_end_after);
  }
}

// A record nested far deeper than any the buffers write reads as broken wherever records are
// read: the restore, paging, fast mode and the whole-file read; nothing recurses as deep.
TEST_F(RestoreTest, ARecordNestedDeepReadsAsBrokenOnEveryPath) {
  const auto nested = [](std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
  };
  const struct {
    const char* name;
    std::string record;
  } cases[] = {
      {"an id 100,000 deep",
       R"({"id": )" + nested(100'000) + R"(, "text": "deep", "created_at": 1.0})"},
      {"a text 400,000 deep", R"({"id": "deep", "text": )" + nested(400'000) + "}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(archive_folder());
    bf::buffers().clear();
    bf::create_buffer("chat");
    add_lines(0, 5);
    const std::string saved = bf::encode_buffers_snapshot(bf::buffers());
    add_lines(5, 8);
    append_record("chat", c.record + "\n");
    add_lines(8, 10);

    restart(saved);
    EXPECT_THAT(read_up("chat"), ElementsAreArray(newest_first(10)));
    EXPECT_THAT(bf::_read_archive_records("chat"), IsEmpty());

    // Fast mode reads every record of a buffer over the limit.
    auto over = std::make_shared<bf::buffer>("chat");
    for (std::size_t i = 0; i <= bf::LIVE_BUFFER_LIMIT; ++i) {
      over->items.push_back("more");
      over->item_ids.push_back("more" + std::to_string(i));
    }
    bf::buffers() = {over};
    bf::prepare_buffers_for_fast_mode();
    EXPECT_EQ(over->items.size(), bf::LIVE_BUFFER_LIMIT);
  }
}

// A saved list over the limit whose first and last lines share an id, two records behind it:
// the position it gets stays within the archive.
TEST_F(RestoreTest, ThePositionNeverPassesTheRecordCount) {
  bf::_archive_buffer_item("chat", "text same", "same");
  bf::_archive_buffer_item("chat", "text later", "later");
  auto b = std::make_shared<bf::buffer>("chat");
  const std::size_t saved = bf::LIVE_BUFFER_LIMIT + 10;
  for (std::size_t i = 0; i < saved; ++i) {
    const std::string id = i == 0 || i + 1 == saved ? "same" : "live" + std::to_string(i);
    b->items.push_back("text " + id);
    b->item_ids.push_back(id);
    b->item_timers[id] = core::timer();
  }
  bf::buffers() = {b};
  bf::prepare_buffers_for_fast_mode();
  EXPECT_EQ(b->items.size(), bf::LIVE_BUFFER_LIMIT);
  EXPECT_EQ(b->item_ids.back(), "later");
  EXPECT_GE(b->archive_loaded_end, 0);
  EXPECT_LE(b->archive_loaded_end, 2);
}

TEST_F(RestoreTest, LinesWithoutIdsStayAsRestored) {
  for (const char* id : {"r0", "r1", "r2"}) bf::_archive_buffer_item("chat", "text", id);
  auto b = std::make_shared<bf::buffer>("chat");
  b->items = {"one", "two"};
  bf::buffers() = {b};
  bf::prepare_buffers_for_fast_mode();
  EXPECT_EQ(b->items.size(), 2u);
  EXPECT_THAT(b->item_ids, IsEmpty());
  EXPECT_EQ(b->archive_loaded_end, -1);
}

// A player edits the chat logs by hand after a clean exit, the indexes left as they were: the
// restore reads past entries that no longer start lines, and the live lines read back once, in
// order.
TEST_F(RestoreTest, AnArchiveEditedByHandLeavesTheLiveLinesAsRestored) {
  const struct {
    const char* name;
    std::function<std::string(const std::string&)> edit;
  } edits[] = {
      {"an old line deleted",
       [](const std::string& bytes) {
         const std::size_t from = bytes.find("line 3\"");
         const std::size_t start = bytes.rfind('\n', from) + 1;
         return bytes.substr(0, start) + bytes.substr(bytes.find('\n', from) + 1);
       }},
      {"words added to an old line",
       [](const std::string& bytes) {
         std::string out = bytes;
         return out.insert(out.find("line 3\"") + 6, " and some more");
       }},
      {"a byte-order mark in front",
       [](const std::string& bytes) { return "\xEF\xBB\xBF" + bytes; }},
      {"Windows line ends",
       [](const std::string& bytes) {
         std::string out;
         for (const char c : bytes) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
         return out;
       }},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.name);
    new_game();
    add_lines(0, 60);
    const std::string saved = bf::encode_buffers_snapshot(bf::buffers());
    for (const char* name : {"chat", "all"}) {
      const fs::path records = archive_folder() / (std::string(name) + ".jsonl");
      std::ifstream in(records, std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), {}};
      in.close();
      std::ofstream(records, std::ios::binary | std::ios::trunc) << e.edit(bytes);
    }

    restart(saved);
    for (const char* name : {"chat", "all"}) {
      SCOPED_TRACE(name);
      EXPECT_THAT(read_up(name), ElementsAreArray(newest_first(60)));
    }
  }
}

// The newer lines taken back get the age their records give them; the focus stays where it was.
TEST_F(RestoreTest, NewerLinesKeepTheirAgeAndTheFocusStays) {
  bf::buffers() = {};
  bf::create_buffer("chat");
  add_lines(0, 3);
  bf::_set_buffer_focus_to_pos(bf::buffer_of(*bf::buffers()[0]), 1);
  const std::string saved = bf::encode_buffers_snapshot(bf::buffers());
  core_.clock().advance_wall_clock(5000);
  add_lines(3, 5);
  core_.clock().advance_wall_clock(2000);

  restart(saved);
  const bf::buffer& b = bf::buffer_of(*bf::buffers()[0]);
  ASSERT_EQ(b.items.size(), 5u);
  EXPECT_EQ(b.items[4], "line 4");
  EXPECT_EQ(b.item_timers.at(b.item_ids[4])->elapsed(), 2000);
  EXPECT_EQ(b.pos, 1);
  EXPECT_EQ(b.focused_item_id, b.item_ids[1]);
  EXPECT_EQ(b.archive_loaded_end, 0);
}

}  // namespace
