#include "buffer/add.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>

#include "buffer/archive.h"
#include "buffer/record.h"
#include "buffer/snapshot.h"
#include "buffer/snapshot_format.h"
#include "buffer/testing.h"
#include "buffer_fixture.h"
#include "core/speech.h"

namespace {

namespace bf = ::buffer;
namespace fs = std::filesystem;
using buffer_testing::BufferTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AddTest : public BufferTest {
 protected:
  void SetUp() override {
    BufferTest::SetUp();
    bf::testing::reset_module_state();
  }
  void TearDown() override {
    bf::testing::reset_module_state();
    bf::testing::set_snapshot_write_gate({});
    BufferTest::TearDown();
  }
  static bf::buffer& named(const std::string& name) {
    return bf::buffer_of(*bf::buffers().at(static_cast<std::size_t>(bf::find_buffer(name))));
  }
  std::vector<std::string> archived(const std::string& name) {
    std::vector<std::string> out;
    for (const auto& r : bf::_read_archive_records(name)) out.push_back(r["text"]);
    return out;
  }
  std::string log_text() { return read(work() / "log.txt"); }
  void add_while_saving(int saves, int lines_per_save);
};

TEST_F(AddTest, LineReachesTheNamedBufferAndAllWithIdsOfTheirOwn) {
  bf::create_buffer("all");
  bf::create_buffer("chat");
  bf::add_buffer_item("chat", "hello");
  bf::buffer& chat = named("chat");
  bf::buffer& all = named("all");
  EXPECT_THAT(chat.items, ElementsAre("hello"));
  EXPECT_THAT(all.items, ElementsAre("hello"));
  EXPECT_NE(chat.item_ids[0], all.item_ids[0]);
  EXPECT_EQ(chat.focused_item_id, chat.item_ids[0]);
  EXPECT_EQ(all.focused_item_id, all.item_ids[0]);
  EXPECT_EQ(chat.item_timers.at(chat.item_ids[0])->elapsed(), 0);
  EXPECT_TRUE(all.item_timers.count(all.item_ids[0]));
  EXPECT_THAT(core_.speech().texts(), ElementsAre("hello"));
  EXPECT_THAT(archived("chat"), ElementsAre("hello"));
  EXPECT_THAT(archived("all"), ElementsAre("hello"));
  EXPECT_EQ(bf::_read_archive_records("chat")[0]["id"], chat.item_ids[0]);
  EXPECT_TRUE(bf::testing::snapshot_dirty());
}

TEST_F(AddTest, RestoredBufferWithoutLinesGivesTheNextLineItsOwnIdAndAge) {
  bf::create_buffer("chat");
  bf::buffer& chat = named("chat");
  chat.item_ids = {"stale"};
  chat.item_timers["stale"] = core::timer();
  chat.item_timers["stale"]->force(1'800'000'000'000);
  bf::add_buffer_item("chat", "hello");
  ASSERT_EQ(chat.item_ids.size(), 1u);
  EXPECT_NE(chat.item_ids[0], "stale");
  EXPECT_EQ(chat.item_timers.at(chat.item_ids[0])->elapsed(), 0);
  // The id in memory is the one archived with the line.
  EXPECT_EQ(bf::_read_archive_records("chat")[0]["id"], chat.item_ids[0]);
}

TEST_F(AddTest, RoutingTable) {
  const struct {
    const char* target;
    std::vector<std::string> buffers;
    std::vector<std::size_t> items;  // per buffer, after the add
    std::vector<std::string> spoken;
  } cases[] = {
      {"chat", {"chat", "all"}, {1, 1}, {"line"}},
      {"all", {"chat", "all"}, {0, 1}, {}},
      {"nobody", {"chat", "all"}, {0, 1}, {}},
      {"chat", {"chat"}, {1}, {"line"}},
      {"chat", {}, {}, {}},
  };
  for (const auto& c : cases) {
    core::globals().buffers.clear();
    const std::size_t spoken_before = core_.speech().texts().size();
    for (const auto& name : c.buffers) bf::create_buffer(name);
    bf::add_buffer_item(c.target, "line");
    for (std::size_t i = 0; i < c.buffers.size(); ++i) {
      EXPECT_EQ(bf::buffer_of(*bf::buffers()[i]).items.size(), c.items[i])
          << c.target << " " << c.buffers[i];
    }
    const auto texts = core_.speech().texts();
    EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(spoken_before),
                                       texts.end()),
              c.spoken)
        << c.target;
    EXPECT_EQ(bf::buffers().size(), c.buffers.size());
  }
}

TEST_F(AddTest, FocusStaysOnTheItemAndMutedBuffersStaySilent) {
  bf::create_buffer("chat");
  bf::add_buffer_item("chat", "one");
  bf::add_buffer_item("chat", "two");
  bf::buffer& chat = named("chat");
  EXPECT_EQ(chat.pos, 0);
  EXPECT_EQ(chat.focused_item_id, chat.item_ids[0]);
  chat.muted = true;
  chat.no_older_messages = true;
  bf::add_buffer_item("chat", "three");
  EXPECT_THAT(core_.speech().texts(), ElementsAre("one", "two"));
  EXPECT_EQ(chat.items.size(), 3u);
  EXPECT_FALSE(chat.no_older_messages);
}

TEST_F(AddTest, FullBufferDropsItsOldestLine) {
  bf::create_buffer("chat");
  bf::buffer& chat = named("chat");
  for (std::size_t i = 0; i < bf::LIVE_BUFFER_LIMIT; ++i) {
    chat.items.push_back("old " + std::to_string(i));
    chat.item_ids.push_back("id" + std::to_string(i));
  }
  chat.archive_loaded_end = 7;
  chat.pos = 5;
  bf::add_buffer_item("chat", "new");
  EXPECT_EQ(chat.items.size(), bf::LIVE_BUFFER_LIMIT);
  EXPECT_EQ(chat.items.front(), "old 1");
  EXPECT_EQ(chat.items.back(), "new");
  EXPECT_EQ(chat.archive_loaded_end, 8);
  EXPECT_EQ(chat.focused_item_id, "id5");
  EXPECT_EQ(chat.pos, 4);
}

TEST_F(AddTest, MalformedTextIsRepairedOnceEverywhere) {
  bf::create_buffer("chat");
  bf::add_buffer_item("chat", "caf\xC3");
  EXPECT_EQ(named("chat").items[0], "caf\xEF\xBF\xBD");
  EXPECT_THAT(archived("chat"), ElementsAre("caf\xEF\xBF\xBD"));
  EXPECT_THAT(core_.speech().texts(), ElementsAre("caf\xEF\xBF\xBD"));
}

TEST_F(AddTest, PlainLog) {
  bf::create_buffer("chat");
  bf::add_buffer_item("chat", "quiet");
  EXPECT_FALSE(fs::exists(work() / "log.txt"));
  core::globals().bufferlog = 1;
  bf::add_buffer_item("chat", "first\nsecond");
  bf::add_buffer_item("nobody", "x");
  EXPECT_EQ(log_text(),
            "the message has been added as in chat buffer, the text is: first\nsecond\n"
            "the message has been added as in nobody buffer, the text is: x\n");

  // A log that cannot be written costs nothing else.
  fs::remove(work() / "log.txt");
  fs::create_directories(work() / "log.txt");
  bf::add_buffer_item("chat", "kept");
  EXPECT_EQ(named("chat").items.back(), "kept");
}

TEST_F(AddTest, SpeechFailureReachesTheCallerAfterTheLineIsStored) {
  bf::create_buffer("chat");
  bf::create_buffer("all");
  core::install_speech(nullptr);
  EXPECT_THROW(bf::add_buffer_item("chat", "line"), core::ServiceMissing);
  EXPECT_THAT(named("chat").items, ElementsAre("line"));
  EXPECT_THAT(named("all").items, ElementsAre("line"));
  EXPECT_TRUE(bf::testing::snapshot_dirty());
}

// Background saves run while the main thread adds, `saves` rounds of `lines_per_save` lines; run
// under ThreadSanitizer too. Each round's first add starts a save (the one before has ended and
// the throttle's time has passed), the rest of the round is added while it runs, and halfway
// the throttle's time passes again, so a later add starts the next save at once or meets the
// running one. The archive is kept out of the way (a file where its folder should be) so that
// the run is about the threads, not about file appends. The rounds fill every buffer past its
// limit, so lines are trimmed while saves copy and encode them.
void AddTest::add_while_saving(int saves, int lines_per_save) {
  write(archive_folder(), "in the way");
  bf::create_buffer("all");
  bf::create_buffer("chat");
  bf::create_buffer("team");
  // Shared with the gate, which a save still running after a failed assertion may call.
  const auto written = std::make_shared<std::atomic<int>>(0);
  bf::testing::set_snapshot_write_gate([written] { ++*written; });
  int added = 0;
  const auto add = [&added] {
    bf::_add_buffer_item_impl(added % 2 ? "chat" : "team", "line " + std::to_string(added));
    ++added;
  };
  for (int round = 0; round < saves; ++round) {
    core_.clock().advance(bf::SNAPSHOT_THROTTLE_MS);
    for (int i = 0; i < lines_per_save; ++i) {
      if (i == lines_per_save / 2) core_.clock().advance(bf::SNAPSHOT_THROTTLE_MS);
      add();
    }
    bf::testing::wait_for_save();
    ASSERT_GE(*written, round + 1);
  }
  bf::_flush_buffers_on_exit();
  const auto saved = bf::decode_buffers_snapshot(read(data() / "buffers3.dat"));
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(bf::buffer_of(*saved[0]).items.back(), "line " + std::to_string(added - 1));
  for (const auto& entry : saved) {
    const bf::buffer& b = bf::buffer_of(*entry);
    EXPECT_EQ(b.items.size(), bf::LIVE_BUFFER_LIMIT) << b.name;
  }
}

// Eleven saves over enough lines to fill every buffer past its limit: seconds in the test build.
TEST_F(AddTest, BackgroundSavesRunWhileTheMainThreadAdds) { add_while_saving(11, 800); }

// The same over 200,000 lines, minutes in the test build: run when TARNWICK_STRESS_TESTS is set,
// e.g. TARNWICK_STRESS_TESTS=1 ctest -R Stress.
TEST_F(AddTest, StressBackgroundSavesRunWhileTheMainThreadAddsLong) {
  if (std::getenv("TARNWICK_STRESS_TESTS") == nullptr) {
    GTEST_SKIP() << "a stress test: set TARNWICK_STRESS_TESTS=1 to run it";
  }
  add_while_saving(200, 1'000);
}

}  // namespace
