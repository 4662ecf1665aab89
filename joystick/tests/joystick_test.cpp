/*
 * Checks a single controller's state by feeding hand-built event lists to update and reading the
 * result through the methods and the public fields. The fixture attaches a virtual controller with
 * two axes, eight buttons and one hat, and opens a joystick on it. Because the lists are passed in
 * directly, the outcome does not depend on what SDL has queued.
 */
#include "joystick.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "controller_fixture.h"
#include "virtual_controller.h"

namespace joystick_test {
namespace {

using ::testing::ElementsAre;

class JoystickTest : public ControllerTest {
 protected:
  // The base SetUp goes first because attaching and opening a controller need the joystick
  // subsystem it starts.
  void SetUp() override {
    ControllerTest::SetUp();
    device_ = std::make_unique<VirtualController>(2, 8, 1);
    stick_ = std::make_unique<joystick::joystick>(device_->device_index());
  }
  // Undoes SetUp in reverse: the joystick closes its handle while the device is still attached,
  // and the device is detached before the base empties the queue.
  void TearDown() override {
    stick_.reset();
    device_.reset();
    ControllerTest::TearDown();
  }

  // The span given to the controller views this by-value vector, which lives until the call
  // returns; update keeps no reference to it.
  void update(std::vector<SDL_Event> events) { stick_->update(events); }

  std::unique_ptr<VirtualController> device_;
  std::unique_ptr<joystick::joystick> stick_;
};

TEST_F(JoystickTest, StartsSizedFromTheControllerWithNothingHeld) {
  EXPECT_EQ(stick_->current_button_pressed, -2);
  EXPECT_EQ(stick_->current_button_released, -2);
  EXPECT_TRUE(stick_->buttons_held.empty());
  EXPECT_THAT(stick_->axes_values, ElementsAre(0.0, 0.0));
  EXPECT_THAT(stick_->hats_values, ElementsAre(core::HatValue{0, 0}));
  EXPECT_TRUE(stick_->balls_values.empty());
  EXPECT_NE(stick_->handle(), nullptr);
}

TEST_F(JoystickTest, NoControllerAtTheIndexMakesNoObject) {
  // Counting from SDL_NumJoysticks() keeps the index past the end even when real controllers are
  // plugged in.
  EXPECT_THROW(joystick::joystick(SDL_NumJoysticks() + 5), joystick::SDLError);
  EXPECT_THROW(joystick::joystick(-1), joystick::SDLError);
}

TEST_F(JoystickTest, LastPressInAnUpdateCountsAndAllStayHeld) {
  // Both downs arrive in one list, so the second overwrites current_button_pressed with 5, while
  // buttons_held collects both.
  update({button_down(3), button_down(5)});
  EXPECT_THAT(stick_->buttons_held, ElementsAre(3, 5));
  EXPECT_TRUE(stick_->button_pressed(5));
  EXPECT_FALSE(stick_->button_pressed(3));
  EXPECT_TRUE(stick_->button_down(3));
  EXPECT_TRUE(stick_->button_down(5));
  EXPECT_FALSE(stick_->button_up(5));
  EXPECT_TRUE(stick_->button_up(4));
}

TEST_F(JoystickTest, EachDownNeedsItsOwnUp) {
  update({button_down(2), button_down(2)});
  EXPECT_THAT(stick_->buttons_held, ElementsAre(2, 2));

  // One of the two entries for button 2 goes, so the button is reported as released and as down at
  // the same time.
  update({button_up(2)});
  EXPECT_TRUE(stick_->button_down(2));
  EXPECT_TRUE(stick_->button_released(2));
  // The press belonged to the previous update, and this one began by resetting the field to -2.
  EXPECT_EQ(stick_->current_button_pressed, -2);

  update({button_up(2)});
  EXPECT_TRUE(stick_->button_up(2));
  EXPECT_TRUE(stick_->button_released(2));
}

TEST_F(JoystickTest, UpForAButtonNotHeldIsStillReported) {
  // Button 6 has no entry to erase, but the release is recorded whether or not one was found.
  update({button_down(1), button_up(6)});
  EXPECT_THAT(stick_->buttons_held, ElementsAre(1));
  EXPECT_TRUE(stick_->button_released(6));
}

TEST_F(JoystickTest, TheCurrentButtonsDescribeOnlyTheLastUpdate) {
  // Press and release have separate fields, so a tap within one update shows up as both.
  update({button_down(4), button_up(4)});
  EXPECT_TRUE(stick_->button_pressed(4));
  EXPECT_TRUE(stick_->button_released(4));

  update({});
  EXPECT_FALSE(stick_->button_pressed(4));
  EXPECT_FALSE(stick_->button_released(4));
  // -2 stands for none.
  EXPECT_TRUE(stick_->button_pressed(-2));
  EXPECT_TRUE(stick_->button_released(-2));
}

TEST_F(JoystickTest, AxisEventsAreScaledRoundedAndKept) {
  // -16384 / 32768 is exactly -0.5. 4096 / 32768 is 0.125, a tie that goes to the even hundredth,
  // 0.12.
  update({axis_motion(0, -16384), axis_motion(1, 4096)});
  EXPECT_EQ(stick_->get_axis(0), -0.5);
  EXPECT_EQ(stick_->get_axis(1), 0.12);

  // 32767 / 32768 is about 0.99997 and rounds to 1.0. Axis 0 has no event here and keeps its
  // value.
  update({axis_motion(1, 32767)});
  EXPECT_EQ(stick_->get_axis(0), -0.5);
  EXPECT_EQ(stick_->get_axis(1), 1.0);
}

TEST_F(JoystickTest, EventsOutsideTheListsAreSkippedAndTheRestApplied) {
  // Axis 2, hat 3 and ball 0 lie outside lists of two, one and zero entries. Button numbers are
  // not checked against a list.
  update({axis_motion(2, 9000), axis_motion(0, 16384), hat_motion(3, SDL_HAT_UP),
          hat_motion(0, SDL_HAT_DOWN), ball_motion(0, 4, 4), button_down(7)});
  EXPECT_THAT(stick_->axes_values, ElementsAre(0.5, 0.0));
  EXPECT_THAT(stick_->hats_values, ElementsAre(core::HatValue{0, -1}));
  EXPECT_TRUE(stick_->balls_values.empty());
  EXPECT_TRUE(stick_->button_pressed(7));
}

TEST_F(JoystickTest, HatBitsBecomePairs) {
  const std::pair<Uint8, core::HatValue> cases[] = {
      {SDL_HAT_CENTERED, {0, 0}},   {SDL_HAT_UP, {0, 1}},         {SDL_HAT_DOWN, {0, -1}},
      {SDL_HAT_RIGHT, {1, 0}},      {SDL_HAT_LEFT, {-1, 0}},      {SDL_HAT_RIGHTUP, {1, 1}},
      {SDL_HAT_LEFTDOWN, {-1, -1}}, {SDL_HAT_RIGHTDOWN, {1, -1}}, {SDL_HAT_LEFTUP, {-1, 1}},
  };
  // Each event replaces the whole pair, so no position leaks into the next case.
  for (const auto& [bits, expected] : cases) {
    update({hat_motion(0, bits)});
    EXPECT_EQ(stick_->get_hat(0), expected) << int{bits};
  }
}

TEST_F(JoystickTest, BallMotionStaysUntilTheNextMotion) {
  // SDL's virtual controllers have no trackballs; give this one a single ball.
  stick_->balls_values.assign(1, {0.0, 0.0});
  // The motion outlasts an update without events, so a reader cannot take it as movement of the
  // current frame.
  update({ball_motion(0, 3, -7)});
  EXPECT_EQ(stick_->get_ball(0), (core::BallValue{3.0, -7.0}));
  update({});
  EXPECT_EQ(stick_->get_ball(0), (core::BallValue{3.0, -7.0}));
  // Ball 1 is outside the one-entry list. Ball 0 becomes {0, 2} and not the sum {3, -5}.
  update({ball_motion(1, 1, 1), ball_motion(0, 0, 2)});
  EXPECT_EQ(stick_->get_ball(0), (core::BallValue{0.0, 2.0}));
}

TEST_F(JoystickTest, ReadersNeverFailOnAnIndex) {
  // Moves the last axis and the only hat off rest, so that reading index -1 as the last entry
  // would show up as 0.5 or {-1, 0}.
  update({axis_motion(1, 16384), hat_motion(0, SDL_HAT_LEFT)});
  EXPECT_EQ(stick_->get_axis(-1), 0.0);  // no counting from the end
  EXPECT_EQ(stick_->get_axis(2), 0.0);
  EXPECT_EQ(stick_->get_hat(-1), (core::HatValue{0, 0}));
  EXPECT_EQ(stick_->get_hat(1), (core::HatValue{0, 0}));
  EXPECT_EQ(stick_->get_ball(0), (core::BallValue{0.0, 0.0}));
  EXPECT_EQ(stick_->get_ball(-1), (core::BallValue{0.0, 0.0}));
  EXPECT_FALSE(stick_->button_down(-1));
  EXPECT_TRUE(stick_->button_up(200));
}

TEST_F(JoystickTest, EventsOfOtherControllersApplyToo) {
  SDL_Event foreign = axis_motion(0, -32768);
  // An instance id that differs from the opened device's; apply does not look at it.
  foreign.jaxis.which = device_->instance_id() + 100;
  SDL_Event press = button_down(0);
  press.jbutton.which = device_->instance_id() + 100;
  update({foreign, press});
  EXPECT_EQ(stick_->get_axis(0), -1.0);
  EXPECT_TRUE(stick_->button_pressed(0));
}

TEST_F(JoystickTest, OtherEventKindsArePassedOver) {
  // The key event falls into the default branch of apply, and the button after it still counts.
  update({key_down(SDLK_a), button_down(1)});
  EXPECT_TRUE(stick_->button_pressed(1));
  EXPECT_THAT(stick_->axes_values, ElementsAre(0.0, 0.0));
}

}  // namespace
}  // namespace joystick_test
