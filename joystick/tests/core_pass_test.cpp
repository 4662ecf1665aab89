// The controllers as the game core drives them: once a pass, from the events of that pass.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "controller_fixture.h"
#include "core/events.h"
#include "core/globals.h"
#include "core/testing/fake_core.h"
#include "joystick.h"
#include "virtual_controller.h"

namespace joystick_test {
namespace {

// Plays three scripted passes and reads the shared stick after each, so that a press, a held
// button and a release are told apart through the wrapper.
TEST(ControllersInTheCorePass, ProcessEventsUpdatesSticksAndTheMenusReadTheWrapper) {
  ASSERT_NE(tarnwick_module_joystick(nullptr), nullptr);
  core::testing::FakeCore core;
  VirtualController first_device(1, 4, 1);
  VirtualController second_device(1, 4, 1);
  auto first = std::make_shared<joystick::joystick>(first_device.device_index());
  auto second = std::make_shared<joystick::joystick>(second_device.device_index());
  core::globals().sticks = {first, second};
  core::globals().stick = std::make_shared<joystick::joystick_wrapper>();

  // The empty middle pass matters: it shows that a press lasts one pass while the held button and
  // the hat position stay.
  core.input().script({
      {.controller_events = {hat_motion(0, SDL_HAT_UP), button_down(3)}},
      {},
      {.controller_events = {hat_motion(0, SDL_HAT_CENTERED), button_up(3)}},
  });

  core::process_events();
  const auto& stick = *core::globals().stick;
  EXPECT_EQ(stick.get_hat(0), (core::HatValue{0, 1}));
  EXPECT_TRUE(stick.button_pressed(3));

  core::process_events();
  EXPECT_FALSE(stick.button_pressed(3));
  EXPECT_TRUE(stick.button_down(3));
  EXPECT_EQ(stick.get_hat(0), (core::HatValue{0, 1}));

  core::process_events();
  // The hat is back at rest only because a centring event arrived; without one it would keep {0,
  // 1}.
  EXPECT_EQ(stick.get_hat(0), (core::HatValue{0, 0}));
  EXPECT_TRUE(stick.button_released(3));
  // Asks the second controller directly, since the wrapper's answer would not tell which
  // controller it came from.
  EXPECT_TRUE(second->button_up(3));
}

// Here the controller itself sits in the stick slot, without a wrapper. Its hat goes left and no
// later event centres it, so the waiting loop can end only by an exception.
TEST(ControllersInTheCorePass, AWaitForACentredHatThatNeverComesFailsInsteadOfHanging) {
  ASSERT_NE(tarnwick_module_joystick(nullptr), nullptr);
  core::testing::FakeCore core;
  VirtualController device(1, 4, 1);
  auto stick = std::make_shared<joystick::joystick>(device.device_index());
  core::globals().sticks = {stick};
  core::globals().stick = stick;
  // Bounds the passes that may run after the script is used up; the wait below relies on it to
  // stop.
  core.input().set_idle_pass_limit(50);
  core.input().script({{.controller_events = {hat_motion(0, SDL_HAT_LEFT)}}});

  auto wait_for_centred_hat = [] {
    while (core::globals().stick->get_hat(0) != core::HatValue{0, 0}) core::process_events();
  };
  core::process_events();
  EXPECT_THROW(wait_for_centred_hat(), core::testing::ScriptExhausted);
  // One pass plays the scripted hat event and 50 idle passes follow before the throw: 1 + 50 = 51.
  EXPECT_EQ(core.input().passes_run(), 51);
}

}  // namespace
}  // namespace joystick_test
