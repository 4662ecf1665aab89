/*
 * Loads the joystick module through the loader, as a library, and uses it through its operation
 * table. One test loads it twice and compares the tables; the other binds both operations by type,
 * builds a controller and a wrapper, and lets the wrapper find the controller through the core's
 * shared list.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "common/testing/library_folder.h"
#include "controller_fixture.h"
#include "core/controller.h"
#include "core/globals.h"
#include "joystick/errors.h"
#include "joystick/operations.h"
#include "loader/module_loader.h"
#include "virtual_controller.h"

namespace joystick_test {
namespace {

loader::LoadedModule load_joystick_module() {
  return loader::load_module(
      loader::module_library_path(common::testing::library_folder(), "joystick"), "joystick");
}

TEST(JoystickModule, LoadingStartsTheJoystickSubsystemOnce) {
  loader::LoadedModule first = load_joystick_module();
  EXPECT_NE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
  loader::LoadedModule second = load_joystick_module();
  // Compares addresses: both loads have to hand out the very same table, not an equal copy.
  EXPECT_EQ(&first.table(), &second.table());
  EXPECT_STREQ(second.table().module, "joystick");
}

using JoystickModuleObjects = ControllerTest;

TEST_F(JoystickModuleObjects, TheCoreBuildsControllersThroughTheTable) {
  // Declared first, so it is destroyed after the bound operations, the device and the controller.
  loader::LoadedModule module = load_joystick_module();
  auto make_joystick = module.bind<joystick::operations::joystick>();
  auto make_wrapper = module.bind<joystick::operations::joystick_wrapper>();

  VirtualController device(1, 2, 1);
  std::shared_ptr<core::Controller> stick = make_joystick(device.device_index());
  stick->update(std::vector{hat_motion(0, SDL_HAT_UP)});
  core::globals().sticks = {stick};
  EXPECT_EQ(make_wrapper()->get_hat(0), (core::HatValue{0, 1}));
  // Drops the list's share, so the controller ends with this test's locals.
  core::globals().sticks.clear();

  EXPECT_THROW(make_joystick(SDL_NumJoysticks() + 3), joystick::SDLError);
  // The controllers' SDL failures are the core's SDL failures.
  EXPECT_THROW(make_joystick(SDL_NumJoysticks() + 3), core::SDLError);
}

}  // namespace
}  // namespace joystick_test
