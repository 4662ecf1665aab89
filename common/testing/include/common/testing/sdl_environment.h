#pragma once
// SDL runs headless in tests and is shut down once every test has run, so what it holds is
// given back before the leak check at process end. Include this header in exactly one source
// file of a test executable that uses SDL.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace common::testing {

class SdlEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // No session bus: libdbus, which SDL starts, leaks when it tries to reach one through X.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  }
  void TearDown() override { SDL_Quit(); }
};

[[maybe_unused]] inline const ::testing::Environment* const sdl_environment =
    ::testing::AddGlobalTestEnvironment(new SdlEnvironment);

}  // namespace common::testing
