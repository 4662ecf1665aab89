/*
 * Checks how the buffer list is stored in buffers3.dat and brought back. Tests build a list
 * directly in the global buffers, move the fixture's clock by hand, then encode or save it and
 * look at the decoded result or the files on disk. The save tests go from marking a change,
 * through a background write, to the exit flush, all sharing one dirty flag and one throttle,
 * which is why module state is reset around each test. The last tests follow a loaded list through
 * timer repair and fast mode, which bring it in line with its archive and trim it to the live
 * limit.
 */
#include "buffer/snapshot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <condition_variable>
#include <future>
#include <limits>
#include <mutex>
#include <thread>

#include "buffer/add.h"
#include "buffer/archive.h"
#include "buffer/errors.h"
#include "buffer/snapshot_format.h"
#include "buffer/testing.h"
#include "buffer_fixture.h"

namespace {

namespace bf = ::buffer;
namespace fs = std::filesystem;
using buffer_testing::BufferTest;
using ::testing::ElementsAre;

// Holds the background write until the test opens it.
class WriteGate {
 public:
  // The hook announces that the writer has arrived and then blocks it on the same condition
  // variable. Both flags are set under the mutex and stay set, so neither side misses the other
  // whichever comes first, and once the gate is open later writes pass straight through.
  WriteGate() {
    bf::testing::set_snapshot_write_gate([this] {
      std::unique_lock lock(mutex_);
      reached_ = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return open_; });
    });
  }
  // Opening comes before the hook is removed, so a writer still held here is released even when
  // the test never called open itself.
  ~WriteGate() {
    open();
    bf::testing::set_snapshot_write_gate(nullptr);
  }
  void wait_until_reached() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return reached_; });
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool reached_ = false;
  bool open_ = false;
};

class SnapshotTest : public BufferTest {
 protected:
  // The dirty flag and the throttle live outside the fixture and would carry over from one test to
  // the next. The throttle is measured on the fixture's clock, so the reset comes after the base
  // class has set up, and again before it tears down.
  void SetUp() override {
    BufferTest::SetUp();
    bf::testing::reset_module_state();
  }
  void TearDown() override {
    bf::testing::reset_module_state();
    BufferTest::TearDown();
  }

  // Builds the list without going through the add path: the lines reach no archive and mark
  // nothing dirty until a test does so. Ids are the name plus the line number, such as "chat2",
  // and each line gets a timer starting now. The returned pointer shares the buffer with the
  // global list, so a test sees later trims through it.
  static std::shared_ptr<bf::buffer> add_buffer(const std::string& name, std::size_t items) {
    auto b = std::make_shared<bf::buffer>(name);
    for (std::size_t i = 0; i < items; ++i) {
      b->items.push_back(name + " line " + std::to_string(i));
      b->item_ids.push_back(name + std::to_string(i));
      b->item_timers[name + std::to_string(i)] = core::timer();
    }
    core::globals().buffers.push_back(b);
    return b;
  }
  fs::path snapshot() const { return data() / "buffers3.dat"; }
  // Decodes what is on disk now, so a test compares the written file and not the live list, which
  // may have moved on.
  bf::buffer_list saved() const { return bf::decode_buffers_snapshot(read(snapshot())); }
};

// Ages have to survive as a length of time plus the wall-clock moment of the save: 90,000 ms at
// encoding and 5,000 ms of wall clock before decoding give 95,000 ms.
TEST_F(SnapshotTest, RoundTripKeepsEveryFieldAndAges) {
  auto chat = add_buffer("chat", 3);
  chat->pos = 2;
  chat->muted = true;
  chat->focused_item_id = "chat2";
  chat->item_timers["chat1"]->force(90'000);
  // An id whose timer is empty must come back as an entry without a timer, not vanish: the at()
  // lookup below would throw if the key were dropped.
  chat->item_timers["chat2"] = std::nullopt;
  chat->item_no_age = {"old"};
  chat->archive_loaded_end = 250;
  chat->no_older_messages = true;
  add_buffer("empty", 0);

  const std::string bytes = bf::encode_buffers_snapshot(bf::buffers());
  core_.clock().advance_wall_clock(5000);
  const bf::buffer_list list = bf::decode_buffers_snapshot(bytes);
  ASSERT_EQ(list.size(), 2u);
  const bf::buffer& back = bf::buffer_of(*list[0]);
  EXPECT_EQ(back.name, "chat");
  EXPECT_EQ(back.pos, 2);
  EXPECT_TRUE(back.muted);
  EXPECT_EQ(back.items, chat->items);
  EXPECT_EQ(back.item_ids, chat->item_ids);
  EXPECT_EQ(back.focused_item_id, "chat2");
  ASSERT_TRUE(back.item_timers.at("chat1"));
  // The age went on while the game was closed.
  EXPECT_EQ(back.item_timers.at("chat1")->elapsed(), 95'000);
  EXPECT_FALSE(back.item_timers.at("chat2"));
  EXPECT_EQ(back.item_no_age, chat->item_no_age);
  EXPECT_EQ(back.archive_loaded_end, 250);
  EXPECT_TRUE(back.no_older_messages);
  EXPECT_EQ(bf::buffer_of(*list[1]).name, "empty");
  EXPECT_FALSE(bf::buffer_of(*list[1]).focused_item_id);
}

// Puts a valid header before any body: magic, version in 4 bytes, body length in 8, CRC-32 of the
// body in 4. With length and checksum right, a refusal must come from reading the body itself.
std::string with_body(std::string body) {
  std::string bytes(bf::SNAPSHOT_MAGIC);
  auto put = [&](std::uint64_t value, int size) {
    // Lowest byte first, whatever the machine's own order: 258 in 4 bytes becomes 02 01 00 00.
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
  };
  put(bf::SNAPSHOT_VERSION, 4);
  put(body.size(), 8);
  put(crc32(0, reinterpret_cast<const unsigned char*>(body.data()),
            static_cast<unsigned>(body.size())),
      4);
  return bytes + body;
}

TEST_F(SnapshotTest, DamagedSnapshotsAreRefused) {
  add_buffer("chat", 2);
  const std::string good = bf::encode_buffers_snapshot(bf::buffers());
  // Tries each proper prefix, from the empty string to one byte short, so the cuts fall inside the
  // header as well as inside the body.
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    EXPECT_THROW(bf::decode_buffers_snapshot(good.substr(0, cut)), bf::SnapshotError) << cut;
  }
  std::string flipped = good;
  // The body ends with the 8-byte archive position and a one-byte flag, so this bit lies in the
  // position. No length or count changes, which leaves the checksum to reveal the damage.
  flipped[good.size() - 3] ^= 0x20;
  EXPECT_THROW(bf::decode_buffers_snapshot(flipped), bf::SnapshotError);
  std::string version = good;
  // The checksum covers only the body, so it still matches after this header byte changes; the
  // header has to be checked on its own.
  version[8] = 9;
  EXPECT_THROW(bf::decode_buffers_snapshot(version), bf::SnapshotError);
  EXPECT_THROW(bf::decode_buffers_snapshot(good + "x"), bf::SnapshotError);

  // Counts and lengths beyond the bytes present are refused before anything is allocated.
  EXPECT_THROW(bf::decode_buffers_snapshot(with_body(std::string("\xff\xff\xff\xff", 4))),
               bf::SnapshotError);
  // One buffer, position 0, not muted, then a name length of 0x7fffffff (2,147,483,647) with no
  // bytes behind it.
  std::string huge_name =
      std::string("\x01\0\0\0", 4) + std::string(8, '\0') + '\0' + "\xff\xff\xff\x7f";
  EXPECT_THROW(bf::decode_buffers_snapshot(with_body(huge_name)), bf::SnapshotError);
  // A count of zero is a valid, empty list. It also shows that the header made by with_body is
  // accepted, so the two refusals above are due to their bodies.
  EXPECT_EQ(bf::decode_buffers_snapshot(with_body(std::string(4, '\0'))).size(), 0u);
}

// One buffer "b" with the line "x" (id "i"), a timer aged 1000 ms that was saved at `saved_at`,
// and the archive position `loaded_end`.
std::string one_line_body(std::int64_t saved_at, std::int64_t loaded_end) {
  std::string body;
  auto put = [&](std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) body += static_cast<char>((value >> (8 * i)) & 0xff);
  };
  // Strings are a 4-byte length followed by the bytes, without a terminator: "b" takes five bytes.
  auto str = [&](const std::string& text) {
    put(text.size(), 4);
    body += text;
  };
  put(1, 4);  // buffers
  put(0, 8);  // pos
  put(0, 1);  // muted
  str("b");
  put(1, 4);
  str("x");
  put(1, 4);
  str("i");
  put(0, 1);  // no focused id
  put(1, 4);  // timers
  str("i");
  put(1, 1);
  put(1000, 8);
  // The cast keeps the bit pattern of a negative number, so -1 is stored as eight 0xff bytes. The
  // archive position below is stored the same way.
  put(static_cast<std::uint64_t>(saved_at), 8);
  put(0, 4);  // no-age marks
  put(static_cast<std::uint64_t>(loaded_end), 8);
  put(0, 1);
  return body;
}

// Compares against bytes laid out by hand, because a round trip alone would still pass if encoder
// and decoder changed together and stopped reading files already on disk. The saved-at time
// matches exactly because the fixture's clock stands still between the two calls.
TEST_F(SnapshotTest, EncodingWritesTheStoredLayout) {
  bf::buffer b("b");
  b.items.push_back("x");
  b.item_ids.push_back("i");
  b.item_timers["i"] = core::timer();
  b.item_timers["i"]->force(1000);
  b.archive_loaded_end = 7;
  const bf::buffer_list list{std::make_shared<bf::buffer>(b)};
  EXPECT_EQ(bf::encode_buffers_snapshot(list), with_body(one_line_body(core::unix_ms(), 7)));
}

// A snapshot in the stored layout, as earlier builds wrote it, loads and catches up with the
// lines its archive took after it was saved.
TEST_F(SnapshotTest, EarlierSnapshotLoadsAndTakesTheLinesItsArchiveGotSince) {
  for (const char* id : {"i", "j", "k"}) {
    bf::_archive_buffer_item("b", std::string("line ") + id, id);
  }
  write(snapshot(), with_body(one_line_body(core::unix_ms(), -1)));
  std::optional<bf::buffer_list> loaded = bf::load_buffers_snapshot();
  ASSERT_TRUE(loaded);
  // The order is that of a start: the loaded list goes live, its timers are repaired, then fast
  // mode matches ids with the archive. Id "i" is record 0, so "j" and "k" are taken in and the
  // position becomes 0; the saved text "x" is kept over the record's "line i".
  core::globals().buffers = std::move(*loaded);
  bf::repair_buffer_timers();
  bf::prepare_buffers_for_fast_mode();
  const bf::buffer& b = bf::buffer_of(*bf::buffers()[0]);
  EXPECT_THAT(b.items, ElementsAre("x", "line j", "line k"));
  EXPECT_THAT(b.item_ids, ElementsAre("i", "j", "k"));
  EXPECT_EQ(b.item_timers.at("i")->elapsed(), 1000);
  EXPECT_EQ(b.archive_loaded_end, 0);
}

// A bad number costs only the value it belongs to, not the whole snapshot. An impossible save time
// leaves the line with an unusable timer, and a position below -1 or at the top of the range reads
// as -1, while 7 and -1 pass unchanged.
TEST_F(SnapshotTest, NumbersNoRealBufferHoldsAreReadAsDamaged) {
  constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
  const std::int64_t now = core::unix_ms();
  struct Case {
    std::int64_t saved_at;
    std::int64_t loaded_end;
    bool timer_usable;
    std::int64_t loaded_end_read;
  };
  const Case cases[] = {
      {now, 7, true, 7}, {now, -1, true, -1},  {MIN, 7, false, 7},   {MAX, 7, false, 7},
      {-5, 7, false, 7}, {now, MAX, true, -1}, {now, MIN, true, -1}, {now, -2, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.saved_at) + " " + std::to_string(c.loaded_end));
    bf::buffer_list list =
        bf::decode_buffers_snapshot(with_body(one_line_body(c.saved_at, c.loaded_end)));
    ASSERT_EQ(list.size(), 1u);
    bf::buffer& b = bf::buffer_of(*list[0]);
    EXPECT_EQ(bf::_is_valid_timer(b.item_timers.at("i")), c.timer_usable);
    EXPECT_EQ(b.archive_loaded_end, c.loaded_end_read);
    // The next trims keep every number in range.
    b.items.resize(bf::LIVE_BUFFER_LIMIT + 1, "x");
    bf::_trim_live_buffer(b);
    EXPECT_EQ(b.items.size(), bf::LIVE_BUFFER_LIMIT);
  }

  // Trimming adds the number of dropped lines to the position. Here two lines go, and MAX - 1 + 2
  // would overflow a signed 64-bit number, so the sum has to stop at MAX.
  bf::buffer near_end("near end");
  near_end.items.resize(bf::LIVE_BUFFER_LIMIT + 2, "x");
  near_end.archive_loaded_end = MAX - 1;
  bf::_trim_live_buffer(near_end);
  EXPECT_EQ(near_end.archive_loaded_end, MAX);
}

// The throttle also runs from the start of the module, not just from the last save: a change at 0
// ms or 14,999 ms only sets the dirty flag, and the one at 15,000 ms starts a write. Nothing is
// written when the time merely passes; it takes another change or the exit flush.
TEST_F(SnapshotTest, SavesStartOnAChangeAtMostOncePerThrottle) {
  add_buffer("chat", 1);
  bf::_mark_buffers_dirty();
  bf::testing::wait_for_save();
  EXPECT_FALSE(fs::exists(snapshot()));
  EXPECT_TRUE(bf::testing::snapshot_dirty());

  core_.clock().advance(14'999);
  bf::_mark_buffers_dirty();
  bf::testing::wait_for_save();
  EXPECT_FALSE(fs::exists(snapshot()));

  core_.clock().advance(1);
  bf::_mark_buffers_dirty();
  bf::testing::wait_for_save();
  ASSERT_TRUE(fs::exists(snapshot()));
  EXPECT_FALSE(bf::testing::snapshot_dirty());
  EXPECT_EQ(bf::buffer_of(*saved()[0]).items, bf::buffer_of(*bf::buffers()[0]).items);

  // The next change within 15 s of that start only waits.
  bf::buffer_of(*bf::buffers()[0]).items.push_back("later");
  core_.clock().advance(10'000);
  bf::_mark_buffers_dirty();
  bf::testing::wait_for_save();
  EXPECT_EQ(bf::buffer_of(*saved()[0]).items.size(), 1u);
  EXPECT_TRUE(bf::testing::snapshot_dirty());

  // The exit flush writes what is pending, and only once.
  bf::_flush_buffers_on_exit();
  EXPECT_EQ(bf::buffer_of(*saved()[0]).items.size(), 2u);
  EXPECT_FALSE(bf::testing::snapshot_dirty());
  EXPECT_THAT(entries_of(data()), ElementsAre("buffers3.dat"));
}

TEST_F(SnapshotTest, BuffersaveOtherThanOneTurnsSavingOff) {
  add_buffer("chat", 1);
  // Already past the 15 s throttle, so only the setting can hold the save back.
  core_.clock().advance(20'000);
  core::globals().buffersave = 0;
  bf::_mark_buffers_dirty();
  bf::testing::wait_for_save();
  EXPECT_FALSE(bf::testing::snapshot_dirty());
  EXPECT_FALSE(fs::exists(snapshot()));

  core::globals().buffersave = 2;
  bf::_flush_buffers_on_exit();
  EXPECT_FALSE(fs::exists(snapshot()));

  // The same clock time is enough now, so the change marked while saving was off did not use up
  // the throttle.
  core::globals().buffersave = 1;
  bf::_mark_buffers_dirty();
  bf::testing::wait_for_save();
  EXPECT_TRUE(fs::exists(snapshot()));
}

TEST_F(SnapshotTest, ChangeDuringASaveWaitsAndIsNotLost) {
  add_buffer("chat", 1);
  core_.clock().advance(15'000);
  {
    // The gate must outlive the write, since the hook uses its members; that is why the save is
    // waited for inside this block.
    WriteGate gate;
    bf::_mark_buffers_dirty();
    gate.wait_until_reached();
    EXPECT_TRUE(bf::testing::snapshot_saving());
    // The main thread keeps adding; the save works on its own copy.
    bf::buffer_of(*bf::buffers()[0]).items.push_back("during");
    // Goes past the throttle again, so what holds back a second save is the one still running. The
    // change stays marked as dirty and is not picked up when that save ends; the file keeps one
    // line until the flush writes two.
    core_.clock().advance(20'000);
    bf::_mark_buffers_dirty();
    EXPECT_TRUE(bf::testing::snapshot_dirty());
    gate.open();
    bf::testing::wait_for_save();
  }
  EXPECT_FALSE(bf::testing::snapshot_saving());
  EXPECT_TRUE(bf::testing::snapshot_dirty());
  EXPECT_EQ(bf::buffer_of(*saved()[0]).items.size(), 1u);
  bf::_flush_buffers_on_exit();
  EXPECT_EQ(bf::buffer_of(*saved()[0]).items.size(), 2u);
}

TEST_F(SnapshotTest, ExitDuringASaveWaitsThenWritesWhatChanged) {
  add_buffer("chat", 1);
  core_.clock().advance(15'000);
  WriteGate gate;
  bf::_mark_buffers_dirty();
  gate.wait_until_reached();
  bf::buffer_of(*bf::buffers()[0]).items.push_back("during");
  bf::_mark_buffers_dirty();
  // The flush needs a thread of its own because it blocks until the running save is done. The
  // timeout after 50 ms shows it waiting; once the gate opens, its own write passes too and
  // includes the line added meanwhile.
  auto flushed = std::async(std::launch::async, [] { bf::_flush_buffers_on_exit(); });
  EXPECT_EQ(flushed.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  gate.open();
  flushed.get();
  EXPECT_THAT(bf::buffer_of(*saved()[0]).items, ElementsAre("chat line 0", "during"));
}

TEST_F(SnapshotTest, FailedSaveStaysPending) {
  add_buffer("chat", 1);
  // A directory with something in it stands where the snapshot belongs, so the finished file
  // cannot take its place. The failure must leave the change pending, and at exit it must not
  // throw.
  fs::create_directories(snapshot() / "in the way");
  core_.clock().advance(15'000);
  bf::_mark_buffers_dirty();
  bf::testing::wait_for_save();
  EXPECT_FALSE(bf::testing::snapshot_saving());
  EXPECT_TRUE(bf::testing::snapshot_dirty());
  EXPECT_NO_THROW(bf::_flush_buffers_on_exit());
  EXPECT_TRUE(bf::testing::snapshot_dirty());

  fs::remove_all(snapshot());
  bf::_flush_buffers_on_exit();
  EXPECT_EQ(saved().size(), 1u);
  // No temporary file is left behind.
  EXPECT_THAT(entries_of(data()), ElementsAre("buffers3.dat"));
}

// No file and a bad file are told apart: the first gives an empty optional, as on a first start,
// the second throws.
TEST_F(SnapshotTest, LoadGivesNothingWithoutAFileAndRefusesDamage) {
  EXPECT_FALSE(bf::load_buffers_snapshot());
  add_buffer("chat", 2);
  bf::_flush_buffers_on_exit();  // not dirty: nothing written
  EXPECT_FALSE(bf::load_buffers_snapshot());
  write(snapshot(), bf::encode_buffers_snapshot(bf::buffers()));
  const auto loaded = bf::load_buffers_snapshot();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(bf::buffer_of(*(*loaded)[0]).items.size(), 2u);
  write(snapshot(), "garbage");
  EXPECT_THROW(bf::load_buffers_snapshot(), bf::SnapshotError);

  // Anything but a regular file is refused at once, never read.
  fs::remove(snapshot());
  // Opening a FIFO for reading normally blocks until a writer appears, so a load that simply
  // opened the path would hang here.
  ASSERT_EQ(::mkfifo(snapshot().c_str(), 0600), 0);
  EXPECT_THROW(bf::load_buffers_snapshot(), bf::SnapshotError);
  fs::remove(snapshot());
  fs::create_directory(snapshot());
  EXPECT_THROW(bf::load_buffers_snapshot(), bf::SnapshotError);
}

// Ids marked as having no age lose their timer, missing or empty timers start anew at the repair,
// and a good one runs on: 5,000 + 700 = 5,700 ms. A timer whose id is not among the lines is left
// alone.
TEST_F(SnapshotTest, RepairGivesEveryIdItsTimer) {
  auto b = add_buffer("chat", 4);
  b->item_no_age = {"chat0"};
  b->item_timers.erase("chat1");
  b->item_timers["chat2"] = std::nullopt;
  b->item_timers["chat3"]->force(5000);
  b->item_timers["elsewhere"] = core::timer();
  core_.clock().advance(700);
  bf::repair_buffer_timers();
  EXPECT_FALSE(b->item_timers.count("chat0"));
  EXPECT_EQ(b->item_timers.at("chat1")->elapsed(), 0);
  EXPECT_EQ(b->item_timers.at("chat2")->elapsed(), 0);
  EXPECT_EQ(b->item_timers.at("chat3")->elapsed(), 5700);
  EXPECT_TRUE(b->item_timers.count("elsewhere"));
}

// A buffer exactly at the limit of 3000 is left alone and gets no archive file. With one line
// more, all 3001 lines are written first and only then is the oldest dropped, so the position
// becomes 1 and older messages exist again.
TEST_F(SnapshotTest, FastModeWritesAndTrimsBuffersOverTheLimit) {
  auto exact = add_buffer("exact", bf::LIVE_BUFFER_LIMIT);
  auto over = add_buffer("over", bf::LIVE_BUFFER_LIMIT + 1);
  over->item_timers["over0"]->force(2500);
  over->item_timers.erase("over1");
  over->no_older_messages = true;
  // An index left over from an older record file must not survive the new one.
  fs::create_directories(archive_folder());
  write(archive_folder() / "over.idx", bf::index_entry(0) + bf::index_entry(5));
  bf::prepare_buffers_for_fast_mode();

  EXPECT_EQ(exact->items.size(), bf::LIVE_BUFFER_LIMIT);
  EXPECT_FALSE(fs::exists(archive_folder() / "exact.jsonl"));
  EXPECT_EQ(over->items.size(), bf::LIVE_BUFFER_LIMIT);
  EXPECT_EQ(over->items.front(), "over line 1");
  EXPECT_EQ(over->archive_loaded_end, 1);
  EXPECT_FALSE(over->no_older_messages);
  EXPECT_EQ(bf::_archive_record_count("over"), 3001);
  // A page is named by the position it ends before and its size: end 2, size 2 gives records 0 and
  // 1. The first line's time is the fixture's wall clock, 1700000000, less its age of 2.5 s; the
  // second had no timer, so its record carries no time.
  const auto first = bf::_read_archive_page("over", 2, 2);
  ASSERT_EQ(first.records.size(), 2u);
  EXPECT_EQ(first.records[0]["id"], "over0");
  EXPECT_EQ(first.records[0]["created_at"], 1699999997.5);
  EXPECT_FALSE(first.records[1].contains("created_at"));
  EXPECT_EQ(bf::_read_archive_page("over", 3001, 1).records.at(0)["text"], "over line 3000");
}

TEST_F(SnapshotTest, FastModeTrimsOnlyWhatTheArchiveHolds) {
  auto b = add_buffer("chat", bf::LIVE_BUFFER_LIMIT + 1000);
  // The archive already holds 2500 records, among them the ids of the 600 oldest live lines.
  std::vector<bf::archive_record> records;
  for (int i = 0; i < 2500; ++i) {
    // Records 0 to 1899 are lines no longer live and 1900 to 2499 are chat0 to chat599, so the
    // archive ends in the middle of the live list.
    bf::archive_record r;
    r["id"] = i < 1900 ? "older" + std::to_string(i) : "chat" + std::to_string(i - 1900);
    r["text"] = "x";
    records.push_back(r);
  }
  ASSERT_TRUE(bf::_write_archive_records("chat", records));
  bf::prepare_buffers_for_fast_mode();
  // The live lines the archive lacked were appended to it before the trim.
  const std::vector<bf::archive_record> archived = bf::_read_archive_records("chat");
  ASSERT_EQ(archived.size(), 2500u + 3400u);
  EXPECT_EQ(archived[2500]["id"], "chat600");
  EXPECT_EQ(archived.back()["id"], "chat3999");
  EXPECT_EQ(b->items.size(), bf::LIVE_BUFFER_LIMIT);
  EXPECT_EQ(b->items.front(), "chat line 1000");
  // Appending starts with chat600 at record 2500, which puts chat1000, the oldest line left after
  // 1000 are trimmed, at 2500 + 400 = 2900.
  EXPECT_EQ(b->archive_loaded_end, 2900);
  EXPECT_EQ(b->item_timers.size(), bf::LIVE_BUFFER_LIMIT);
  // Adds past the limit drop only lines the archive holds, and paging finds them.
  bf::add_buffer_item("chat", "new", "");
  EXPECT_EQ(b->items.front(), "chat line 1001");
  EXPECT_EQ(b->archive_loaded_end, 2901);
  EXPECT_EQ(bf::_read_archive_page("chat", 2901, 1).records.at(0)["id"], "chat1000");

  auto idless = add_buffer("idless", 0);
  idless->items.resize(bf::LIVE_BUFFER_LIMIT + 2, "line");
  bf::prepare_buffers_for_fast_mode();
  // Its records get fresh ids that the live list does not take over.
  EXPECT_TRUE(idless->item_ids.empty());
  EXPECT_EQ(idless->items.size(), bf::LIVE_BUFFER_LIMIT);
  EXPECT_EQ(bf::_archive_record_count("idless"), 3002);
}

// Fast mode appends only the live lines newer than everything the archive holds, so the
// archive stays in time order and the first page read back holds no line that is still live.
// Live line i of 4000 was created 4000 - i seconds ago.
TEST_F(SnapshotTest, FastModeAppendsOnlyLinesNewerThanTheArchive) {
  constexpr double NOW = 1700000000.0;
  const auto live = [](int from, int to) {
    std::vector<std::string> ids;
    for (int i = from; i < to; ++i) ids.push_back("chat" + std::to_string(i));
    return ids;
  };
  const auto older = [](int n) {
    std::vector<std::string> ids;
    for (int i = 0; i < n; ++i) ids.push_back("older" + std::to_string(i));
    return ids;
  };
  const auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // When each archived id was created: the live lines as above, "older" lines before all of
  // them, "later" lines after all of them.
  const auto created_at = [&](const std::string& id) {
    if (id.starts_with("chat")) return NOW - (4000 - std::stoi(id.substr(4)));
    if (id.starts_with("older")) return NOW - 10000 + std::stoi(id.substr(5));
    return NOW;
  };
  // A live line older than the archive's newest matching record is not appended, even if the
  // archive lacks it. In the first case chat0 to chat999 are therefore trimmed without a record
  // and the position is 100, right after the "older" lines. In the third no live line is archived,
  // so all 4000 are appended and the position is 100 + 1000 = 1100.
  const struct {
    const char* what;
    std::vector<std::string> archived;
    std::vector<std::string> archived_after;
    std::int64_t loaded_end;  // where paging starts
    const char* oldest_live = "chat1000";
  } cases[] = {
      {"older live lines missing (an archive write failed, later ones succeeded)",
       join(older(100), live(1000, 4000)), join(older(100), live(1000, 4000)), 100},
      {"older and newer live lines missing", join(older(100), live(1000, 3000)),
       join(older(100), live(1000, 4000)), 100},
      {"the archive's newest record no longer live, every live line after it", older(100),
       join(older(100), live(0, 4000)), 1100},
      // The newest live line never reached the archive, which went on after the save: the
      // later records join the live list behind it, and the trim takes two more lines.
      {"the archive went on past the live lines", join(live(1000, 3999), {"later0", "later1"}),
       join(live(1000, 3999), {"later0", "later1"}), 2, "chat1002"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    core::globals().buffers.clear();
    auto b = add_buffer("chat", 4000);
    for (int i = 0; i < 4000; ++i) {
      b->item_timers["chat" + std::to_string(i)]->force((4000 - i) * 1000);
    }
    std::vector<bf::archive_record> records;
    for (const std::string& id : c.archived) {
      bf::archive_record r;
      r["id"] = id;
      r["text"] = "x";
      r["created_at"] = created_at(id);
      records.push_back(r);
    }
    ASSERT_TRUE(bf::_write_archive_records("chat", records));
    ASSERT_TRUE(bf::_rebuild_archive_index("chat"));

    bf::prepare_buffers_for_fast_mode();

    std::vector<std::string> archived;
    for (const auto& r : bf::_read_archive_records("chat")) archived.push_back(r["id"]);
    EXPECT_EQ(archived, c.archived_after);
    EXPECT_EQ(b->items.size(), bf::LIVE_BUFFER_LIMIT);
    EXPECT_EQ(b->item_ids.front(), c.oldest_live);
    EXPECT_EQ(b->archive_loaded_end, c.loaded_end);
    // The first page ends right before the oldest live line.
    const auto page = bf::_read_archive_page("chat", b->archive_loaded_end, 100);
    ASSERT_FALSE(page.records.empty());
    // The position counts the records before the oldest live line, so the last one on the page is
    // at position - 1: in the third case record 1099, which is chat999.
    EXPECT_EQ(page.records.back()["id"],
              c.archived_after[static_cast<std::size_t>(c.loaded_end - 1)]);
    // A record on this page whose id is still live would be read to the player twice.
    std::vector<std::string> shown_again;
    for (const auto& r : page.records) {
      if (std::count(b->item_ids.begin(), b->item_ids.end(), r["id"]))
        shown_again.push_back(r["id"]);
    }
    EXPECT_THAT(shown_again, ::testing::IsEmpty());
  }
}

}  // namespace
