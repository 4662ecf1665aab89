/*
 * Checks how the wrapper combines two controllers that are placed in the core's shared list. Each
 * controller is updated on its own with its own events, so the two can differ; the wrapper is then
 * asked and has to pick from them in list order.
 */
#include <gtest/gtest.h>

#include "controller_fixture.h"
#include "core/globals.h"
#include "joystick.h"
#include "virtual_controller.h"

namespace joystick_test {
namespace {

class WrapperTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    first_device_ = std::make_unique<VirtualController>(2, 8, 1);
    second_device_ = std::make_unique<VirtualController>(2, 8, 1);
    first_ = std::make_shared<joystick::joystick>(first_device_->device_index());
    second_ = std::make_shared<joystick::joystick>(second_device_->device_index());
    core::globals().sticks = {first_, second_};
  }
  void TearDown() override {
    // The list shares ownership of both controllers, so it is emptied first; the resets below then
    // close them while their devices are still attached.
    core::globals().sticks.clear();
    first_.reset();
    second_.reset();
    first_device_.reset();
    second_device_.reset();
    ControllerTest::TearDown();
  }

  std::unique_ptr<VirtualController> first_device_, second_device_;
  std::shared_ptr<joystick::joystick> first_, second_;
  joystick::joystick_wrapper wrapper_;
};

TEST_F(WrapperTest, AnswersWithTheFirstControllerThatIsNotAtRest) {
  // The first controller is still at rest and is passed over, so the second one's values come
  // through.
  second_->update(std::vector{axis_motion(0, -16384), hat_motion(0, SDL_HAT_UP)});
  EXPECT_EQ(wrapper_.get_axis(0), -0.5);
  EXPECT_EQ(wrapper_.get_hat(0), (core::HatValue{0, 1}));

  // Now the first is off rest as well and wins by its place in the list, although the second keeps
  // its values.
  first_->update(std::vector{axis_motion(0, 32767), hat_motion(0, SDL_HAT_LEFT)});
  EXPECT_EQ(wrapper_.get_axis(0), 1.0);
  EXPECT_EQ(wrapper_.get_hat(0), (core::HatValue{-1, 0}));
  EXPECT_EQ(wrapper_.get_axis(1), 0.0);
  EXPECT_EQ(wrapper_.get_axis(-1), 0.0);
}

TEST_F(WrapperTest, ButtonsOfAnyControllerCount) {
  first_->update(std::vector{button_down(1)});
  // Button 3 was never down here, yet its up event counts as a release.
  second_->update(std::vector{button_down(6), button_up(3)});
  EXPECT_TRUE(wrapper_.button_pressed(1));
  EXPECT_TRUE(wrapper_.button_pressed(6));
  EXPECT_FALSE(wrapper_.button_pressed(3));
  EXPECT_TRUE(wrapper_.button_released(3));
  EXPECT_TRUE(wrapper_.button_down(6));
  // The first controller has button 6 free, but one controller holding it is enough to make this
  // false.
  EXPECT_FALSE(wrapper_.button_up(6));
  EXPECT_TRUE(wrapper_.button_up(3));
}

TEST_F(WrapperTest, BallsOfAnyController) {
  // A virtual controller has no balls, so the second gets a one-entry list by hand. The first has
  // none, reads as {0, 0} and is skipped.
  second_->balls_values.assign(1, {0.0, 0.0});
  second_->update(std::vector{ball_motion(0, -2, 5)});
  EXPECT_EQ(wrapper_.get_ball(0), (core::BallValue{-2.0, 5.0}));
}

TEST_F(WrapperTest, ReadsTheListAnewAtEveryQuestion) {
  second_->update(std::vector{hat_motion(0, SDL_HAT_DOWN), button_down(2)});
  EXPECT_EQ(wrapper_.get_hat(0), (core::HatValue{0, -1}));

  // second_ still holds its hat and button, but the wrapper no longer finds it in the list.
  core::globals().sticks = {first_};
  EXPECT_EQ(wrapper_.get_hat(0), (core::HatValue{0, 0}));
  EXPECT_FALSE(wrapper_.button_down(2));

  core::globals().sticks.clear();
  // A controller without a press would answer true for -2, so false here shows that none was
  // asked.
  EXPECT_FALSE(wrapper_.button_pressed(-2));
  EXPECT_FALSE(wrapper_.button_released(-2));
  EXPECT_FALSE(wrapper_.button_down(0));
  // The only button question that is true for an empty list, because it is the negation of
  // button_down.
  EXPECT_TRUE(wrapper_.button_up(0));
  EXPECT_EQ(wrapper_.get_axis(0), 0.0);
  EXPECT_EQ(wrapper_.get_hat(0), (core::HatValue{0, 0}));
  EXPECT_EQ(wrapper_.get_ball(0), (core::BallValue{0.0, 0.0}));
}

}  // namespace
}  // namespace joystick_test
