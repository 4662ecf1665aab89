// update() without a list reads SDL's own queue, fed here by SDL's virtual controllers.
#include <gtest/gtest.h>

#include "controller_fixture.h"
#include "joystick.h"
#include "virtual_controller.h"

namespace joystick_test {
namespace {

using EventQueueTest = ControllerTest;

TEST_F(EventQueueTest, UpdateWithoutAListPumpsTheControllerState) {
  VirtualController device(2, 6, 1);
  joystick::joystick stick(device.device_index());

  device.set_axis(1, -32768);
  device.set_button(4, true);
  device.set_hat(0, SDL_HAT_RIGHT);
  stick.update();
  EXPECT_EQ(stick.get_axis(1), -1.0);
  EXPECT_TRUE(stick.button_pressed(4));
  EXPECT_TRUE(stick.button_down(4));
  EXPECT_EQ(stick.get_hat(0), (core::HatValue{1, 0}));

  device.set_button(4, false);
  device.set_hat(0, SDL_HAT_CENTERED);
  stick.update();
  EXPECT_TRUE(stick.button_released(4));
  EXPECT_TRUE(stick.button_up(4));
  EXPECT_EQ(stick.get_hat(0), (core::HatValue{0, 0}));
  EXPECT_EQ(stick.get_axis(1), -1.0);
}

TEST_F(EventQueueTest, UpdateWithoutAListEmptiesTheWholeQueue) {
  VirtualController first_device(1, 4, 0);
  VirtualController second_device(1, 4, 0);
  joystick::joystick first(first_device.device_index());
  joystick::joystick second(second_device.device_index());
  first.update();  // whatever opening the devices queued

  SDL_Event key = key_down(SDLK_UP);
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  second_device.set_button(2, true);
  first.update();
  // The button of the other controller counts, and the key event is gone with the rest.
  EXPECT_TRUE(first.button_pressed(2));
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);

  // A second controller updated the same way in the same frame finds nothing.
  second.update();
  EXPECT_FALSE(second.button_pressed(2));
  EXPECT_TRUE(second.button_up(2));
}

}  // namespace
}  // namespace joystick_test
