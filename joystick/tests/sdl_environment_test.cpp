// SDL runs headless in these tests and is shut down once every test has run, so what it holds
// is given back before the leak check at process end.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class SdlEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // No session bus: libdbus, which SDL starts, leaks when it tries to reach one through X.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  }
  void TearDown() override { SDL_Quit(); }
};

[[maybe_unused]] const ::testing::Environment* const sdl_environment =
    ::testing::AddGlobalTestEnvironment(new SdlEnvironment);

}  // namespace
