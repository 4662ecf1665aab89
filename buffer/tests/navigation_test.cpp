/*
 * Checks the commands that move between buffers and between the lines of a buffer, and the paging
 * that fetches older lines from the archive. The tests put buffers straight into the core's
 * globals, run a command, and compare both the stored positions and the sound and speech calls the
 * core recorded. Paging tests also move the core's clock, because requests that follow a load too
 * closely are ignored. A buffer's archive_loaded_end ties the two parts together: it is the number
 * of archive records older than those already loaded.
 */
#include "navigation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "buffer/archive.h"
#include "buffer/errors.h"
#include "buffer/paging.h"
#include "buffer/record.h"
#include "buffer/testing.h"
#include "buffer_fixture.h"

namespace {

namespace bf = ::buffer;
using buffer_testing::BufferTest;
namespace fs = std::filesystem;
using ::testing::ElementsAre;

class NavigationTest : public BufferTest {
 protected:
  void SetUp() override {
    BufferTest::SetUp();
    bf::testing::reset_module_state();
    for (const char* name : {"bnext", "bpos"}) {
      auto sound = core_.sound().make_sound(name);
      sound->load(std::string(name) + ".ogg");
      (std::string(name) == "bnext" ? core::globals().bnext : core::globals().bpos) = sound;
    }
    // Making and loading the sounds may be recorded as calls too, so the record is emptied before
    // a test starts listening.
    core_.clear_calls();
  }
  void TearDown() override {
    bf::testing::reset_module_state();
    BufferTest::TearDown();
  }
  // Appends a buffer with matching lines and ids, such as "chat 0" with id "chat0", but sets
  // neither focus nor timers and leaves bufferpos alone. The returned pointer shares the record
  // held in the globals, so a test sees what the commands change.
  std::shared_ptr<bf::buffer> add(const std::string& name, std::size_t count) {
    auto b = std::make_shared<bf::buffer>(name);
    for (std::size_t i = 0; i < count; ++i) {
      b->items.push_back(name + " " + std::to_string(i));
      b->item_ids.push_back(name + std::to_string(i));
    }
    core::globals().buffers.push_back(b);
    return b;
  }
  // The position and speech calls, without the stop/alhrtf/rolloff/play around them.
  std::vector<std::string> heard() {
    // Emptying the record at the end means each call reports only what happened since the one
    // before; some tests call it just to discard earlier sounds.
    std::vector<std::string> out;
    for (const auto& call : core_.calls()) {
      if (call.find("set_3dposition") != std::string::npos || call.rfind("speak(", 0) == 0) {
        out.push_back(call);
      }
    }
    core_.clear_calls();
    return out;
  }
};

TEST_F(NavigationTest, BufferCommandsStopAtTheEndsAndAnnounceAgain) {
  for (const char* name : {"a", "b", "c", "d"}) add(name, 1);
  bf::bufferleft();
  // The x coordinate runs from -10 in steps of 20 divided by the count: buffer 0 of 4 gives -10,
  // and buffer 3 of 4 gives -10 + 3 * 20 / 4 = 5.
  EXPECT_THAT(heard(), ElementsAre("bpos.set_3dposition(-10, 10, 0)", "speak(a. 1)"));
  bf::lastbuffer();
  bf::bufferright();
  EXPECT_EQ(core::globals().bufferpos, 3);
  EXPECT_THAT(heard(), ElementsAre("bpos.set_3dposition(5, 10, 0)", "speak(d. 1)",
                                   "bpos.set_3dposition(5, 10, 0)", "speak(d. 1)"));
  // A stored position outside the list is brought back to the nearest end by the next move: 9
  // becomes 3 with four buffers, and -2 becomes 0.
  core::globals().bufferpos = 9;
  bf::bufferright();
  EXPECT_EQ(core::globals().bufferpos, 3);
  core::globals().bufferpos = -2;
  bf::bufferleft();
  EXPECT_EQ(core::globals().bufferpos, 0);
  bf::bufferright();
  bf::firstbuffer();
  EXPECT_EQ(core::globals().bufferpos, 0);
}

TEST_F(NavigationTest, NoBuffersFailsAfterStoringThePosition) {
  EXPECT_ANY_THROW(bf::lastbuffer());
  // With no buffers the last position works out as 0 - 1 = -1, and it stays stored although the
  // command then fails.
  EXPECT_EQ(core::globals().bufferpos, -1);
  EXPECT_THROW(bf::nextbufferitem(), bf::IndexOutOfRange);
}

TEST_F(NavigationTest, ItemCommandsWrapOnlyWithBufferwrap) {
  auto b = add("chat", 3);
  bf::bottombufferitem();
  bf::nextbufferitem();
  // The two commands together announce the line once. Item 2 of 3 sounds at -10 + 2 * 20 / 3,
  // about 3.33.
  EXPECT_THAT(heard(),
              ElementsAre("bnext.set_3dposition(3.3333333333333344, 10, 0)", "speak(chat 2)"));
  core::globals().bufferwrap = 1;
  bf::nextbufferitem();
  EXPECT_THAT(heard(), ElementsAre("bnext.set_3dposition(-10, 10, 0)", "speak(chat 0)"));
  bf::prevbufferitem();
  EXPECT_EQ(b->pos, 2);
  bf::topbufferitem();
  EXPECT_EQ(b->pos, 0);
  heard();
  // A buffer without lines makes the item commands silent; they neither fail nor move a sound.
  add("empty", 0);
  core::globals().bufferpos = 1;
  bf::nextbufferitem();
  bf::topbufferitem();
  bf::bottombufferitem();
  EXPECT_TRUE(heard().empty());
  // Switching buffers keeps each buffer's item.
  core::globals().bufferpos = 0;
  EXPECT_EQ(b->pos, 0);
}

TEST_F(NavigationTest, PreviousOnTheFirstItemAsksForOlderMessages) {
  add("chat", 2);
  // Gets past the 60 ms during which a request for older lines would be ignored without a word.
  core_.clock().advance(100);
  bf::prevbufferitem();
  EXPECT_THAT(heard(), ElementsAre("bnext.set_3dposition(-10, 10, 0)", "speak(No older messages)"));
}

class PagingTest : public NavigationTest {};

TEST_F(PagingTest, WalksBackThroughTheArchive) {
  // 250 records in the archive, the newest 100 of them live.
  for (int i = 0; i < 250; ++i)
    bf::_archive_buffer_item("chat", "line " + std::to_string(i), "id" + std::to_string(i));
  auto b = std::make_shared<bf::buffer>("chat");
  for (int i = 150; i < 250; ++i) {
    b->items.push_back("line " + std::to_string(i));
    b->item_ids.push_back("id" + std::to_string(i));
  }
  core::globals().buffers.push_back(b);
  bf::_set_buffer_focus_to_pos(*b, 5);

  bf::load_older_buffer_items();  // within 60 ms of the load: nothing
  EXPECT_TRUE(heard().empty());
  core_.clock().advance(60);
  bf::load_older_buffer_items();
  EXPECT_THAT(heard(),
              ElementsAre("speak(Loading older messages)", "speak(100 older messages loaded)"));
  // The 100 live lines cover records 150 to 249, so the page takes 50 to 149 and leaves 50 older
  // ones. The focus moves from 5 to 105 with the lines put in front, and so stays on id155.
  EXPECT_EQ(b->archive_loaded_end, 50);
  EXPECT_EQ(b->items.front(), "line 50");
  EXPECT_EQ(b->pos, 105);
  EXPECT_EQ(b->focused_item_id, "id155");
  // The records' creation time became the lines' age.
  EXPECT_LT(b->item_timers.at("id50")->elapsed(), 100);

  // The ignored request must not restart the wait: 30 ms and another 30 ms after the last load
  // make the 60 that the next request needs.
  core_.clock().advance(30);
  bf::load_older_buffer_items();
  EXPECT_TRUE(heard().empty());
  core_.clock().advance(30);
  bf::load_older_buffer_items();
  EXPECT_THAT(heard(),
              ElementsAre("speak(Loading older messages)", "speak(50 older messages loaded)"));
  EXPECT_EQ(b->archive_loaded_end, 0);
  EXPECT_EQ(b->items.size(), 250u);
  // Asking again after the end is reached gives the same answer each time.
  for (int request = 0; request < 2; ++request) {
    core_.clock().advance(60);
    bf::load_older_buffer_items();
    EXPECT_THAT(heard(),
                ElementsAre("bnext.set_3dposition(-10, 10, 0)", "speak(No older messages)"));
    EXPECT_TRUE(b->no_older_messages);
  }
}

TEST_F(PagingTest, BrokenPagesAreSteppedOver) {
  fs::create_directories(archive_folder());
  std::string bytes;
  std::string index;
  auto line = [&](const std::string& text) {
    // The entry holds the offset where the record starts, so it is taken before the bytes grow: 0
    // for the first record, 32 for the second.
    index += bf::index_entry(bytes.size());
    bytes += text + "\n";
  };
  line(R"({"id": "old", "text": "oldest"})");
  line(R"({"text": "no id", "created_at": "soon"})");
  // Alternates text that is not JSON with valid JSON that is no object. These 100 records fill a
  // whole page, so one request has to go on past it to find the two readable records.
  for (int i = 0; i < 100; ++i) line(i % 2 ? "null" : "{broken");
  line(R"({"id": "live", "text": "live line", "created_at": 1699999990})");
  write(archive_folder() / "chat.jsonl", bytes);
  write(archive_folder() / "chat.idx", index);
  auto b = std::make_shared<bf::buffer>("chat");
  b->items.push_back("live line");
  b->item_ids.push_back("live");
  core::globals().buffers.push_back(b);
  core_.clock().advance(60);
  bf::load_older_buffer_items(false);
  EXPECT_THAT(heard(),
              ElementsAre("speak(Loading older messages)", "speak(2 older messages loaded)"));
  EXPECT_THAT(b->items, ElementsAre("oldest", "no id", "live line"));
  // With false the focus goes to the oldest loaded line instead of staying on the line it was on.
  EXPECT_EQ(b->pos, 0);
  EXPECT_TRUE(b->item_no_age.count("old"));
  // The record without an id was given a generated one of ten characters.
  EXPECT_EQ(b->item_ids[1].size(), 10u);
  // A creation time that is no number gives neither an age nor a no-age mark.
  EXPECT_FALSE(b->item_timers.count(b->item_ids[1]));
  EXPECT_FALSE(b->item_no_age.count(b->item_ids[1]));

  // The walk reached the oldest record: fewer lines than records are live, yet nothing is
  // loaded a second time.
  EXPECT_EQ(b->archive_loaded_end, 0);
  core_.clock().advance(60);
  bf::load_older_buffer_items(false);
  EXPECT_THAT(heard(), ElementsAre("bnext.set_3dposition(-10, 10, 0)", "speak(No older messages)"));
  EXPECT_THAT(b->items, ElementsAre("oldest", "no id", "live line"));
}

TEST_F(PagingTest, ArchiveFolderThatCannotBeMadeHoldsNothingOlder) {
  write(archive_folder(), "a file where the folder belongs");
  // Claims that five older records remain, so that the command has a reason to turn to the
  // archive.
  add("chat", 2)->archive_loaded_end = 5;
  core_.clock().advance(60);
  EXPECT_NO_THROW(bf::prevbufferitem());
  EXPECT_THAT(heard(), ElementsAre("bnext.set_3dposition(-10, 10, 0)", "speak(No older messages)"));
}

TEST_F(PagingTest, TrimAfterAPageSharingAnIdKeepsTheLiveLinesTimer) {
  bf::_archive_buffer_item("chat", "older copy", "chat5");
  auto b = add("chat", bf::LIVE_BUFFER_LIMIT + 1);
  for (const std::string& id : b->item_ids) b->item_timers[id] = core::timer();
  bf::_trim_live_buffer(*b);
  // Set by hand so that the single archive record counts as older than the live lines and gets
  // loaded.
  b->archive_loaded_end = 1;
  core_.clock().advance(60);
  bf::load_older_buffer_items(false);
  ASSERT_EQ(b->items.front(), "older copy");
  // The paged line leaves memory again; the live line with the same id keeps its age.
  bf::_trim_live_buffer(*b);
  EXPECT_EQ(b->items.front(), "chat 1");
  // Dropping the paged line must not drop the timer by id alone, since a remaining line still uses
  // chat5.
  EXPECT_TRUE(b->item_timers.count("chat5"));
}

TEST_F(PagingTest, EmptyBufferTakesTheFocusOnTheOldestLoaded) {
  bf::_archive_buffer_item("chat", "only", "id0");
  add("chat", 0);
  core_.clock().advance(60);
  bf::prevbufferitem();
  EXPECT_THAT(heard(),
              ElementsAre("speak(Loading older messages)", "speak(1 older messages loaded)"));
  // There was no focused line to keep, so the loaded line takes the focus and its id is stored.
  EXPECT_EQ(bf::buffer_of(*bf::buffers()[0]).focused_item_id, "id0");
}

}  // namespace
