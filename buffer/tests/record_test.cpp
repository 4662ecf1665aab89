/*
 * Pins down the rules that keep a buffer record consistent: lines and ids run in parallel, the
 * focus is held both as a position and as an id, and ages are kept by id. The tests build records
 * by hand, often deliberately out of step, and pass them to the functions that clamp, repair,
 * refocus or trim them. Trimming brings these rules together, since dropping old lines shifts the
 * position, may take the focused line away, and must clear the ages of ids no longer listed. The
 * rest covers reading creation times, finding buffers by name, generating ids and repairing text.
 */
#include "buffer/record.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

#include "buffer_fixture.h"

namespace {

namespace bf = ::buffer;
using Buffer = ::buffer::buffer;
using buffer_testing::BufferTest;
using ::testing::ElementsAre;

using RecordTest = BufferTest;

// Lines and ids may differ in number, which is how the tests make damaged records. Position, focus
// and ages keep their initial values.
Buffer make(std::initializer_list<std::string> items, std::initializer_list<std::string> ids) {
  Buffer b("chat");
  b.items.assign(items.begin(), items.end());
  b.item_ids.assign(ids.begin(), ids.end());
  return b;
}

TEST_F(RecordTest, NewRecordHoldsInitialValues) {
  Buffer b("map messages");
  EXPECT_EQ(b.name, "map messages");
  EXPECT_EQ(b.pos, 0);
  EXPECT_FALSE(b.muted);
  EXPECT_TRUE(b.items.empty() && b.item_ids.empty() && b.item_timers.empty() &&
              b.item_no_age.empty());
  EXPECT_FALSE(b.focused_item_id);
  // -1 means that no archive position is known yet, unlike 0, which means that nothing older is
  // left to load.
  EXPECT_EQ(b.archive_loaded_end, -1);
  EXPECT_FALSE(b.no_older_messages);
}

TEST_F(RecordTest, ClampKeepsPositionInsideTheItems) {
  const struct {
    std::int64_t pos;
    std::size_t items;
    // Too low gives 0 and too high gives the last line, so 7 with three lines becomes 2. Without
    // lines the position is 0.
    std::int64_t expected;
  } cases[] = {{-4, 3, 0}, {7, 3, 2}, {1, 3, 1}, {5, 0, 0}, {-1, 0, 0}};
  for (const auto& c : cases) {
    Buffer b("x");
    b.items.resize(c.items, "line");
    b.pos = c.pos;
    bf::_clamp_buffer_pos(b);
    EXPECT_EQ(b.pos, c.expected) << c.pos << " of " << c.items;
  }
}

TEST_F(RecordTest, EnsureBringsIdsInStepWithItems) {
  Buffer surplus = make({"a", "b", "c"}, {"1", "2", "3", "4", "5"});
  surplus.item_timers["3"] = core::timer();
  surplus.item_timers["4"] = core::timer();
  surplus.item_no_age = {"5"};
  bf::_ensure_buffer_focus_state(surplus);
  // Surplus ids are cut from the end, so ids 1 to 3 stay with their lines and the timer of 3
  // survives while that of 4 goes.
  EXPECT_THAT(surplus.item_ids, ElementsAre("1", "2", "3"));
  EXPECT_EQ(surplus.focused_item_id, "1");
  // The dropped ids take their ages with them.
  EXPECT_EQ(surplus.item_timers.size(), 1u);
  EXPECT_TRUE(surplus.item_no_age.empty());

  // Which line a remaining id belonged to is unknown (paging puts older lines in front): every
  // line gets a fresh id and no age rather than another line's.
  Buffer missing = make({"a", "b", "c"}, {"newest"});
  missing.item_timers["newest"] = core::timer();
  missing.focused_item_id = "newest";
  missing.pos = 2;
  bf::_ensure_buffer_focus_state(missing);
  ASSERT_EQ(missing.item_ids.size(), 3u);
  for (const std::string& id : missing.item_ids) {
    EXPECT_EQ(id.size(), 10u);
    EXPECT_TRUE(missing.item_no_age.count(id));
  }
  EXPECT_TRUE(missing.item_timers.empty());
  EXPECT_EQ(missing.focused_item_id, missing.item_ids[2]);

  // Ids and ages left without any line do not pass to the next line.
  Buffer lineless = make({}, {"stale1", "stale2"});
  lineless.item_timers["stale1"] = core::timer();
  lineless.item_no_age = {"stale2"};
  lineless.focused_item_id = "stale1";
  bf::_ensure_buffer_focus_state(lineless);
  EXPECT_TRUE(lineless.item_ids.empty());
  EXPECT_TRUE(lineless.item_timers.empty());
  EXPECT_TRUE(lineless.item_no_age.empty());
  EXPECT_FALSE(lineless.focused_item_id);

  // Having no ids at all is a valid state, unlike having too few: none are generated, and only the
  // focused id that points nowhere is cleared.
  Buffer none = make({"a", "b", "c"}, {});
  none.focused_item_id = "gone";
  bf::_ensure_buffer_focus_state(none);
  EXPECT_TRUE(none.item_ids.empty());
  EXPECT_FALSE(none.focused_item_id);
}

TEST_F(RecordTest, FocusOperationsOnEmptyAndIdlessBuffers) {
  Buffer empty("x");
  bf::_set_buffer_focus_to_pos(empty, 5);
  EXPECT_EQ(empty.pos, 0);
  EXPECT_FALSE(empty.focused_item_id);
  bf::_restore_buffer_focus(empty, 3);
  EXPECT_EQ(empty.pos, 0);
  EXPECT_FALSE(bf::_get_buffer_current_item(empty));

  Buffer idless = make({"a", "b", "c"}, {});
  // A line without an id can hold the position but not the focus, so there is no current item even
  // though position 1 is valid.
  bf::_set_buffer_focus_to_pos(idless, 1);
  EXPECT_EQ(idless.pos, 1);
  EXPECT_FALSE(idless.focused_item_id);
  EXPECT_FALSE(bf::_get_buffer_current_item(idless));
}

TEST_F(RecordTest, FocusFollowsTheIdAndFallsBack) {
  Buffer b = make({"a", "b", "c"}, {"1", "2", "3"});
  // Position 10 is clamped to the last line, 2, before its id is stored.
  bf::_set_buffer_focus_to_pos(b, 10);
  EXPECT_EQ(b.pos, 2);
  EXPECT_EQ(b.focused_item_id, "3");

  // A line put in front shifts the others, so the focused id 3 is found again at position 3, where
  // the stored position 2 would now name another line.
  b.items.push_front("z");
  b.item_ids.push_front("0");
  bf::_restore_buffer_focus(b);
  EXPECT_EQ(b.pos, 3);

  // An id that is no longer listed sends the focus to the first line, not to the position 3 held
  // before, and the stored id is replaced to match.
  b.focused_item_id = "missing";
  bf::_restore_buffer_focus(b);
  EXPECT_EQ(b.pos, 0);
  EXPECT_EQ(b.focused_item_id, "0");

  // When an id occurs twice the first match wins, even though the position already pointed at the
  // later one.
  Buffer twice = make({"a", "b", "c"}, {"1", "2", "1"});
  twice.focused_item_id = "1";
  twice.pos = 2;
  bf::_restore_buffer_focus(twice);
  EXPECT_EQ(twice.pos, 0);

  const auto current = bf::_get_buffer_current_item(b);
  ASSERT_TRUE(current);
  EXPECT_EQ(current->item, "z");
  EXPECT_EQ(current->id, "0");
  EXPECT_EQ(current->pos, 0);
}

// Gives every line a timer, so a trim that leaves out an age, or drops one too many, shows in the
// number of timers.
Buffer full_buffer(std::size_t count) {
  Buffer b("chat");
  for (std::size_t i = 0; i < count; ++i) {
    b.items.push_back("line " + std::to_string(i));
    b.item_ids.push_back("id" + std::to_string(i));
    b.item_timers["id" + std::to_string(i)] = core::timer();
  }
  return b;
}

TEST_F(RecordTest, TrimDropsTheOldestAndKeepsTheFocusedItem) {
  Buffer oldest_focused = full_buffer(bf::LIVE_BUFFER_LIMIT + 1);
  bf::_set_buffer_focus_to_pos(oldest_focused, 0);
  oldest_focused.archive_loaded_end = 250;
  oldest_focused.item_no_age = {"id0", "id5"};
  bf::_trim_live_buffer(oldest_focused);
  EXPECT_EQ(oldest_focused.items.size(), bf::LIVE_BUFFER_LIMIT);
  EXPECT_EQ(oldest_focused.items.front(), "line 1");
  // The focused line was the one dropped, so the focus passes to the oldest line left, id1, which
  // now has position 0.
  EXPECT_EQ(oldest_focused.pos, 0);
  EXPECT_EQ(oldest_focused.focused_item_id, "id1");
  // A dropped line can be loaded from the archive again, so the count of older records grows with
  // each one: 250 becomes 251.
  EXPECT_EQ(oldest_focused.archive_loaded_end, 251);
  EXPECT_FALSE(oldest_focused.item_timers.count("id0"));
  EXPECT_EQ(oldest_focused.item_timers.size(), bf::LIVE_BUFFER_LIMIT);
  // Ids without an age go with their items.
  EXPECT_EQ(oldest_focused.item_no_age, (std::unordered_set<std::string>{"id5"}));

  Buffer newest_focused = full_buffer(bf::LIVE_BUFFER_LIMIT + 1);
  bf::_set_buffer_focus_to_pos(newest_focused, bf::LIVE_BUFFER_LIMIT);
  bf::_trim_live_buffer(newest_focused);
  // The line keeps the focus while its position drops by one, from 3000 to 2999.
  EXPECT_EQ(newest_focused.pos, static_cast<std::int64_t>(bf::LIVE_BUFFER_LIMIT) - 1);
  EXPECT_EQ(newest_focused.focused_item_id, "id3000");
  // An unknown archive position stays unknown; counting up from -1 would make it look like 0, with
  // nothing older to load.
  EXPECT_EQ(newest_focused.archive_loaded_end, -1);
}

TEST_F(RecordTest, TrimAfterPagingDropsManyAndSweepsForeignTimers) {
  Buffer b = full_buffer(bf::LIVE_BUFFER_LIMIT + 500);
  b.item_timers["never-listed"] = core::timer();
  bf::_set_buffer_focus_to_pos(b, 10);
  bf::_trim_live_buffer(b);
  EXPECT_EQ(b.items.size(), bf::LIVE_BUFFER_LIMIT);
  EXPECT_EQ(b.item_timers.size(), bf::LIVE_BUFFER_LIMIT);
  EXPECT_EQ(b.focused_item_id, "id500");
}

TEST_F(RecordTest, TrimKeepsTimersAndNoAgeMarksOfListedIdsOnly) {
  struct Case {
    const char* name;
    std::size_t untimed;  // the newest live lines without a timer (paged without an age)
    std::vector<std::string> foreign_timers;
    std::vector<std::string> foreign_marks;
  };
  // In the second case 3001 - 5 + 1 = 2997 timers go in, fewer than the 3000 lines that stay, so
  // comparing the two counts would not reveal the foreign one. After the trim 2995 must remain.
  const Case cases[] = {
      {"timers outnumber the ids", 0, {"ghost1", "ghost2"}, {"stale"}},
      {"some live lines have no timer", 5, {"ghost"}, {"stale"}},
      {"only marks are foreign", 5, {}, {"stale1", "stale2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Buffer b = full_buffer(bf::LIVE_BUFFER_LIMIT + 1);
    for (std::size_t i = 0; i < c.untimed; ++i) {
      // Counts down from the newest line, id3000, so that the trim, which drops id0, does not
      // touch the lines without a timer.
      const std::string id = "id" + std::to_string(bf::LIVE_BUFFER_LIMIT - i);
      b.item_timers.erase(id);
      b.item_no_age.insert(id);
    }
    for (const std::string& id : c.foreign_timers) b.item_timers[id] = core::timer();
    for (const std::string& id : c.foreign_marks) b.item_no_age.insert(id);
    bf::_trim_live_buffer(b);
    EXPECT_EQ(b.item_timers.size(), bf::LIVE_BUFFER_LIMIT - c.untimed);
    EXPECT_EQ(b.item_no_age.size(), c.untimed);
    // The right number of timers could still hide a wrong one, so each id left is looked up among
    // the lines.
    for (const auto& [id, timer] : b.item_timers) {
      EXPECT_NE(std::find(b.item_ids.begin(), b.item_ids.end(), id), b.item_ids.end()) << id;
    }
    for (const std::string& id : b.item_no_age) {
      EXPECT_NE(std::find(b.item_ids.begin(), b.item_ids.end(), id), b.item_ids.end()) << id;
    }
  }
}

TEST_F(RecordTest, TimerFromCreatedAt) {
  // Creation times are in seconds while timers count milliseconds, so 90.5 seconds ago must read
  // as 90500.
  const double now = static_cast<double>(core::unix_ms()) / 1000.0;
  const auto aged = bf::_timer_from_created_at(now - 90.5);
  ASSERT_TRUE(aged);
  EXPECT_EQ(aged->elapsed(), 90500);
  const auto future = bf::_timer_from_created_at(now + 1000);
  ASSERT_TRUE(future);
  // A creation time in the future counts as age 0, not as a negative age.
  EXPECT_EQ(future->elapsed(), 0);
  // Text is accepted with blanks around it. It carries only six decimals, hence the tolerance of 1
  // ms.
  const auto text = bf::_timer_from_created_at(" " + std::to_string(now - 2) + " ");
  ASSERT_TRUE(text);
  EXPECT_NEAR(static_cast<double>(text->elapsed()), 2000, 1);

  // Text that is not wholly a number gives no timer, and neither do words such as nan and inf that
  // number parsers commonly accept.
  for (const char* bad : {"soon", "", "12abc", "nan", "inf", "-inf"}) {
    EXPECT_FALSE(bf::_timer_from_created_at(std::string_view(bad))) << bad;
  }
  EXPECT_FALSE(bf::_timer_from_created_at(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(bf::_timer_from_created_at(std::numeric_limits<double>::infinity()));
  // Finite but huge times are accepted, though 1e300 seconds fits no 64-bit millisecond count: the
  // future one gives age 0, the past one some positive age.
  const auto far_future = bf::_timer_from_created_at(1e300);
  ASSERT_TRUE(far_future);
  EXPECT_EQ(far_future->elapsed(), 0);
  const auto far_past = bf::_timer_from_created_at(std::string_view("-1e300"));
  ASSERT_TRUE(far_past);
  EXPECT_GT(far_past->elapsed(), 0);
}

TEST_F(RecordTest, CreateAndFindCompareNamesExactly) {
  bf::create_buffer("chat");
  // Creating a name that exists adds nothing, while a difference in case makes a separate buffer.
  bf::create_buffer("chat", "ignored.ogg");
  bf::create_buffer("Chat");
  ASSERT_EQ(bf::buffers().size(), 2u);
  EXPECT_EQ(bf::find_buffer("chat"), 0);
  EXPECT_EQ(bf::find_buffer("Chat"), 1);
  EXPECT_EQ(bf::find_buffer("absent"), -1);
  EXPECT_EQ(core::globals().bufferpos, 0);
}

TEST_F(RecordTest, RandomStringUsesTheAlphabet) {
  EXPECT_EQ(bf::randomstring(0), "");
  EXPECT_EQ(bf::randomstring(-3), "");
  std::set<char> seen;
  // 200 ids of ten characters make 2000 draws from 36 symbols, enough that an evenly drawn symbol
  // is practically certain to turn up.
  for (int i = 0; i < 200; ++i) {
    const std::string id = bf::randomstring();
    ASSERT_EQ(id.size(), 10u);
    seen.insert(id.begin(), id.end());
  }
  EXPECT_EQ(seen.size(), 36u);
  for (const char c : seen) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
}

TEST_F(RecordTest, SanitizeReplacesMalformedBytes) {
  // The complete pair C3 BC is valid UTF-8 and stays; the C3 at the end lacks its second byte and
  // becomes the replacement character U+FFFD.
  EXPECT_EQ(bf::sanitize_text("gr\xC3\xBC\xC3"), "gr\xC3\xBC\xEF\xBF\xBD");
  EXPECT_EQ(bf::sanitize_text("plain"), "plain");
}

}  // namespace
