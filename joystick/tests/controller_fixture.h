#pragma once
// Starts SDL's joystick subsystem the way loading the module does, and gives every test an
// empty event queue and a fresh shared game state.

#include <SDL.h>
#include <gtest/gtest.h>

#include "common/module.h"
#include "core/testing/reset.h"

TARNWICK_MODULE_DECLARE(joystick);

namespace joystick_test {

class ControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(tarnwick_module_joystick(nullptr), nullptr);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    core::testing::reset_globals();
  }
  void TearDown() override {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    core::testing::reset_globals();
  }
};

}  // namespace joystick_test
