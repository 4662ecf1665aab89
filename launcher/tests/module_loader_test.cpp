/*
 * Loads a real shared library built for the tests, binds and calls its operations, then provokes a
 * failure at each step: a file that cannot be opened, an entry point that is not there, an
 * operation the module's table lacks. The failure tests compare message text, so rewording an
 * error in the loader breaks them. The library folder comes from an environment variable, with the
 * working folder as the fallback.
 */
#include "launcher/module_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using ::testing::HasSubstr;

std::filesystem::path library_folder() {
  const char* folder = std::getenv("TARNWICK_LIB_DIR");
  return folder != nullptr ? folder : ".";
}

std::filesystem::path probe_library() {
  return library_folder() / "libtarnwick_probe_module.so";
}

TEST(ModuleLoader, FirstLoadEffectsRunOnceAndOperationsBind) {
  launcher::LoadedModule first = launcher::load_module(probe_library(), "probe");
  launcher::LoadedModule second = launcher::load_module(probe_library(), "probe");
  // Both loads name one library in one process, so the second gets the image already in memory,
  // whose once-flag has fired: the count is 1 through either handle, not 2.
  EXPECT_EQ(first.bind<int()>("load_effect_count")(), 1);
  EXPECT_EQ(second.bind<int()>("load_effect_count")(), 1);
  EXPECT_EQ(second.bind<int(int)>("twice")(21), 42);
}

TEST(ModuleLoader, MissingLibraryNamesTheModule) {
  try {
    launcher::load_module(library_folder() / "libnothing_here.so", "nothing_here");
    FAIL() << "expected a load error";
  } catch (const launcher::ModuleLoadError& error) {
    EXPECT_THAT(error.what(), HasSubstr("cannot load module 'nothing_here'"));
  }
}

TEST(ModuleLoader, MissingEntryOrOperationIsReportedByName) {
  try {
    // The file itself opens here; the entry point's name is built from the module name asked for,
    // and the probe exports only its own.
    launcher::load_module(probe_library(), "other_name");
    FAIL() << "expected a load error";
  } catch (const launcher::ModuleLoadError& error) {
    EXPECT_THAT(error.what(), HasSubstr("no entry point 'tarnwick_module_other_name'"));
  }
  launcher::LoadedModule probe = launcher::load_module(probe_library(), "probe");
  try {
    probe.require("get_rules");
    FAIL() << "expected a load error";
  } catch (const launcher::ModuleLoadError& error) {
    EXPECT_STREQ(error.what(), "module 'probe' has no operation 'get_rules'");
  }
}

TEST(ModuleLoader, LibraryPathFollowsThePlatformNaming) {
  EXPECT_EQ(launcher::module_library_path("/game", "bramblet"),
            std::filesystem::path("/game/libbramblet.so"));
}

}  // namespace
