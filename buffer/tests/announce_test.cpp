/*
 * Checks what a player hears on moving through buffers: the spoken age of a line, the line itself,
 * the buffer's name and size, and the sound that marks a position. The age table calls plain
 * functions; the other tests go through a fixture whose fake speech and sound services record what
 * they are asked to do. A test fills the global buffer list with add(), calls the announcing
 * functions and then compares the recorded texts or calls in order. As the records pile up within
 * a test, one expectation at its end covers several steps.
 */
#include "announce.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "buffer_fixture.h"
#include "core/sound.h"
#include "core/speech.h"
#include "navigation.h"

namespace {

namespace bf = ::buffer;
using buffer_testing::BufferTest;
using ::testing::ElementsAre;

constexpr double SECOND = 1000;
constexpr double MINUTE = 60 * SECOND;
constexpr double HOUR = 60 * MINUTE;
constexpr double DAY = 24 * HOUR;

// Units are fixed lengths, with 30 days to a month and 365 to a year: 400 days is 365 + 30 + 5, so
// "1 year, 1 month, 5 days", and 364 days is still 12 months and 4 days. Units that come to zero
// are left out, and parts of a second are cut off, not rounded. A negative age wraps round: -1 ms
// reads as the last second of a day.
TEST(ReadableAge, Table) {
  const struct {
    double ms;
    const char* text;
  } cases[] = {
      {0, "Just now"},
      {999, "Just now"},
      {999.9, "Just now"},
      {SECOND, "1 second"},
      {SECOND + 0.9, "1 second"},
      {59.999 * SECOND, "59 seconds"},
      {MINUTE, "1 minute"},
      {61 * SECOND, "1 minute, 1 second"},
      {HOUR, "1 hour"},
      {DAY + HOUR + MINUTE + SECOND, "1 day, 1 hour, 1 minute, 1 second"},
      {8 * DAY, "1 week, 1 day"},
      {37 * DAY, "1 month, 1 week"},
      {364 * DAY, "12 months, 4 days"},
      {365 * DAY + SECOND, "1 year, 1 second"},
      {400 * DAY, "1 year, 1 month, 5 days"},
      {730 * DAY + 3 * HOUR, "2 years, 3 hours"},
      {-1, "23 hours, 59 minutes, 59 seconds"},
  };
  for (const auto& c : cases) EXPECT_EQ(bf::ms_to_readable_time(c.ms), c.text) << c.ms;
  EXPECT_EQ(bf::plural(1, "day", "days"), "day");
  // Only 1 takes the singular; zero reads as "0 days" would.
  EXPECT_EQ(bf::plural(0, "day", "days"), "days");
}

class AnnounceTest : public BufferTest {
 protected:
  void SetUp() override {
    BufferTest::SetUp();
    // Loading matters: a sound that was never loaded takes a shorter path, as "plain" does in
    // PositionSoundEdgeCases.
    bnext_ = core_.sound().make_sound("bnext");
    bnext_->load("bnext.ogg");
    core::globals().bnext = bnext_;
    bpos_ = core_.sound().make_sound("bpos");
    bpos_->load("bpos.ogg");
    core::globals().bpos = bpos_;
  }
  std::shared_ptr<bf::buffer> add(const std::string& name, std::vector<std::string> items) {
    auto b = std::make_shared<bf::buffer>(name);
    // Text, id and timer are made together, since the id at a text's index is what leads to its
    // timer. The ids are the name and the index, so tests reach the first timer of "chat" as
    // "chat0".
    for (std::size_t i = 0; i < items.size(); ++i) {
      b->items.push_back(items[i]);
      b->item_ids.push_back(name + std::to_string(i));
      b->item_timers[name + std::to_string(i)] = core::timer();
    }
    core::globals().buffers.push_back(b);
    return b;
  }
  std::vector<std::string> sound_calls(const std::string& name) {
    std::vector<std::string> out;
    for (const auto& call : core_.calls()) {
      // The dot keeps a sound whose name merely begins the same from matching; the load calls come
      // from the setup and are left out.
      if (call.rfind(name + ".", 0) == 0 && call.find(".load(") == std::string::npos)
        out.push_back(call);
    }
    return out;
  }
  std::shared_ptr<core::testing::FakeSound> bnext_;
  std::shared_ptr<core::testing::FakeSound> bpos_;
};

TEST_F(AnnounceTest, ItemIsSpokenWithItsAge) {
  auto b = add("chat", {"hello", "second"});
  // 5 * 60000 + 3000 = 303000 ms, spoken as "5 minutes, 3 seconds ago."; the 500 ms below stay
  // under a second and give "Just now." without "ago".
  b->item_timers["chat0"]->force(static_cast<std::int64_t>(5 * MINUTE + 3 * SECOND));
  b->item_timers["chat1"]->force(500);
  bf::_speak_current_buffer_item(*b);
  bf::_set_buffer_focus_to_pos(*b, 1);
  bf::_speak_current_buffer_item(*b, ". ");
  // No timer: the bare text; an unusable timer: "Just now." and a fresh age from now on.
  b->item_timers.erase("chat1");
  bf::_speak_current_buffer_item(*b);
  b->item_timers["chat1"] = std::nullopt;
  bf::_speak_current_buffer_item(*b);
  EXPECT_TRUE(b->item_timers.at("chat1"));
  EXPECT_THAT(core_.speech().texts(),
              ElementsAre("hello, 5 minutes, 3 seconds ago.", "second. Just now.", "second",
                          "second, Just now."));
}

TEST_F(AnnounceTest, ItemsWithoutIdsAreNotSpoken) {
  auto b = add("chat", {"x"});
  // The text and its timer remain; the missing id alone must keep the line silent, without an
  // exception.
  b->item_ids.clear();
  bf::_speak_current_buffer_item(*b);
  EXPECT_TRUE(core_.speech().texts().empty());
}

TEST_F(AnnounceTest, BufferAnnouncement) {
  add("chat", {"a", "b", "c"});
  add("empty", {});
  bf::speakfocusedbuffer();
  core::globals().bufferpos = 1;
  bf::speakfocusedbuffer();
  // Negative positions count from the end, so with two buffers -2 to 1 are valid: -1 is "empty"
  // again, while 2 and -3 throw.
  core::globals().bufferpos = -1;
  bf::speakfocusedbuffer();
  EXPECT_THAT(core_.speech().texts(), ElementsAre("chat. 3", "empty. Empty.", "empty. Empty."));
  core::globals().bufferpos = 2;
  EXPECT_THROW(bf::speakfocusedbuffer(), bf::IndexOutOfRange);
  core::globals().bufferpos = -3;
  EXPECT_THROW(bf::speakfocusedbuffer(), bf::IndexOutOfRange);
}

// The x coordinate is position / count * 20 - 10: 0 of 3 gives -10, 1 of 3 gives -3.33 and 3 of 4
// gives 5. The right edge, 10, would need a position equal to the count.
TEST_F(AnnounceTest, PositionSoundPlacesLeftToRight) {
  bnext_->fake_player()->set_playing(true);
  bf::progress_pitch_and_pan(*bnext_, 0, 3);
  bf::progress_pitch_and_pan(*bnext_, 1, 3);
  bf::progress_pitch_and_pan(*bnext_, 3, 4);
  // A sound still playing from the move before is stopped first.
  EXPECT_THAT(
      sound_calls("bnext"),
      ElementsAre("bnext.stop()", "bnext.player.alhrtf = true", "bnext.set_3dposition(-10, 10, 0)",
                  "bnext.player.rolloff = 0.1", "bnext.play()", "bnext.stop()",
                  "bnext.player.alhrtf = true", "bnext.set_3dposition(-3.333333333333333, 10, 0)",
                  "bnext.player.rolloff = 0.1", "bnext.play()", "bnext.stop()",
                  "bnext.player.alhrtf = true", "bnext.set_3dposition(5, 10, 0)",
                  "bnext.player.rolloff = 0.1", "bnext.play()"));
}

TEST_F(AnnounceTest, PositionSoundEdgeCases) {
  EXPECT_THROW(bf::progress_pitch_and_pan(*bnext_, 0, 0), bf::ZeroDivisionError);
  auto unloaded = core_.sound().make_sound("plain");
  bf::progress_pitch_and_pan(*unloaded, 0, 0);
  EXPECT_THROW(bf::progress_pan(*unloaded, 0, 0), bf::ZeroDivisionError);
  bf::progress_pan(*unloaded, 1, 4);
  bf::progress_pitch(*unloaded, 1, 4);
  // The division by zero comes after alhrtf is set and before the sound is placed or played, so
  // this one call remains. There is no stop() because nothing was playing.
  EXPECT_THAT(sound_calls("bnext"), ElementsAre("bnext.player.alhrtf = true"));
  // The first play() is from progress_pitch_and_pan, which does no division for an unloaded sound
  // and so accepts a count of 0. The throwing progress_pan leaves no call; 1 of 4 then pans to
  // 0.25 * 200 - 100 = -50.
  EXPECT_THAT(sound_calls("plain"), ElementsAre("plain.play()", "plain.pan = -50", "plain.play()",
                                                "plain.pitch = 50", "plain.play()"));
}

}  // namespace
