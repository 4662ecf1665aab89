/*
 * Feeds scripted finger events to a GestureRecognizer and compares the swipes and the double tap
 * it reports. Each row of the table is one touch story, played from its first event to its last.
 * The rows lie on both sides of the limits for speed, length and the pause between taps, so
 * changed limits may show up here.
 */
#include "gestures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/testing/sdl_events.h"

namespace {

using core::Swipe;

struct Touch {
  Uint32 type;
  SDL_FingerID finger;
  float x, y;
  Uint32 at;
};

// Builds the event with the shared test helper and keeps only its finger part, which is what feed
// takes.
SDL_TouchFingerEvent finger_event(const Touch& touch) {
  return common::testing::finger_event(touch.type, touch.finger, touch.x, touch.y, touch.at)
      .tfinger;
}

struct GestureCase {
  std::string name;
  std::vector<Touch> touches;
  // Each pair is a direction and the number of fingers that made the swipe, so two fingers moving
  // right give one entry with 2, not two entries with 1.
  std::set<std::pair<Swipe, int>> swipes;
  bool double_tap;
};

TEST(GestureRecognizer, RecognisesSwipesAndDoubleTaps) {
  // Vertical positions grow downwards: going from 0.8 to 0.4 is a swipe up.
  const GestureCase cases[] = {
      {"one finger up",
       {{SDL_FINGERDOWN, 1, 0.5f, 0.8f, 0}, {SDL_FINGERUP, 1, 0.5f, 0.4f, 200}},
       {{Swipe::up, 1}},
       false},
      {"one finger down",
       {{SDL_FINGERDOWN, 1, 0.5f, 0.2f, 0}, {SDL_FINGERUP, 1, 0.52f, 0.6f, 200}},
       {{Swipe::down, 1}},
       false},
      {"two fingers right",
       {{SDL_FINGERDOWN, 1, 0.1f, 0.5f, 0},
        {SDL_FINGERDOWN, 2, 0.1f, 0.6f, 10},
        {SDL_FINGERUP, 2, 0.6f, 0.6f, 300},
        {SDL_FINGERUP, 1, 0.6f, 0.5f, 310}},
       {{Swipe::right, 2}},
       false},
      {"too slow for a swipe",
       {{SDL_FINGERDOWN, 1, 0.5f, 0.8f, 0}, {SDL_FINGERUP, 1, 0.5f, 0.2f, 1500}},
       {},
       false},
      {"too short for a swipe",
       {{SDL_FINGERDOWN, 1, 0.5f, 0.5f, 0}, {SDL_FINGERUP, 1, 0.5f, 0.4f, 100}},
       {},
       false},
      {"double tap",
       {{SDL_FINGERDOWN, 1, 0.5f, 0.5f, 0},
        {SDL_FINGERUP, 1, 0.5f, 0.5f, 80},
        {SDL_FINGERDOWN, 1, 0.51f, 0.5f, 250},
        {SDL_FINGERUP, 1, 0.51f, 0.5f, 320}},
       {},
       true},
      {"taps too far apart",
       {{SDL_FINGERDOWN, 1, 0.5f, 0.5f, 0},
        {SDL_FINGERUP, 1, 0.5f, 0.5f, 80},
        {SDL_FINGERDOWN, 1, 0.5f, 0.5f, 900},
        {SDL_FINGERUP, 1, 0.5f, 0.5f, 960}},
       {},
       false},
      {"a long press is no tap",
       {{SDL_FINGERDOWN, 1, 0.5f, 0.5f, 0},
        {SDL_FINGERUP, 1, 0.5f, 0.5f, 80},
        {SDL_FINGERDOWN, 1, 0.5f, 0.5f, 100},
        {SDL_FINGERUP, 1, 0.5f, 0.5f, 700}},
       {},
       false},
      {"up without down", {{SDL_FINGERUP, 4, 0.5f, 0.5f, 10}}, {}, false},
  };
  for (const auto& c : cases) {
    // New for each case, so that a tap or a finger still down cannot carry over into the next one.
    core_standin::GestureRecognizer recognizer;
    // Collects over all events of the case, so a gesture reported too early or too often in the
    // set also shows.
    core_standin::Gestures found;
    for (const Touch& touch : c.touches) recognizer.feed(finger_event(touch), found);
    EXPECT_EQ(found.swipes, c.swipes) << c.name;
    EXPECT_EQ(found.double_tap, c.double_tap) << c.name;
  }
}

}  // namespace
