/*
 * Exercises the loader against a real probe library, from opening it to binding and calling its
 * operations, and pins down the error messages. The probe counts its load effects in a variable
 * inside the library, so that count is shared by all loads in one process.
 */
#include "loader/module_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "common/testing/library_folder.h"
#include "probe_operations.h"

namespace {

using ::testing::HasSubstr;

// The file name and the module name are independent: this library is loaded under the name
// "probe", which selects the entry point.
std::filesystem::path probe_library() {
  return common::testing::library_folder() / "libtarnwick_probe_module.so";
}

TEST(ModuleLoader, FirstLoadEffectsRunOnceAndOperationsBind) {
  loader::LoadedModule first = loader::load_module(probe_library(), "probe");
  loader::LoadedModule second = loader::load_module(probe_library(), "probe");
  EXPECT_EQ(first.bind<probe::operations::load_effect_count>()(), 1);
  // Still 1 after two loads: the second load reuses the library in memory and does not repeat the
  // entry's effect.
  EXPECT_EQ(second.bind<probe::operations::load_effect_count>()(), 1);
  EXPECT_EQ(second.bind<probe::operations::twice>()(21), 42);
  // A constant binds as a pointer to its value, hence the dereference.
  EXPECT_EQ(*second.bind<probe::operations::answer>(), 42.5);
}

TEST(ModuleLoader, AnEntryOfAnotherTypeIsRefusedByName) {
  loader::LoadedModule probe = loader::load_module(probe_library(), "probe");
  const struct {
    std::function<void()> bind;
    const char* operation;
  } cases[] = {
      {[&] { probe.bind<probe::operations::twice_as_long>(); }, "twice"},
      {[&] { probe.bind<probe::operations::answer_as_int>(); }, "answer"},
  };
  // A missing throw is recorded with ADD_FAILURE, which does not leave the test, so the other case
  // still runs.
  for (const auto& mistyped : cases) {
    try {
      mistyped.bind();
      ADD_FAILURE() << "expected a load error for " << mistyped.operation;
    } catch (const loader::ModuleLoadError& error) {
      EXPECT_EQ(std::string(error.what()), std::string("module 'probe' has operation '") +
                                               mistyped.operation +
                                               "' of another type than the caller expects");
    }
  }
}

// Needs a process where the probe has not yet loaded successfully, since a completed first load is
// not run again and could not fail.
TEST(ModuleLoader, AFailingEntryIsReportedAndTheNextLoadTriesAgain) {
  setenv("TARNWICK_PROBE_FAIL", "1", 1);
  try {
    loader::load_module(probe_library(), "probe");
    ADD_FAILURE() << "expected a load error";
  } catch (const loader::ModuleLoadError& error) {
    EXPECT_STREQ(error.what(), "module 'probe' failed to load: probe refused to load");
  }
  // The probe reads the variable when its entry body runs, so it must be cleared before the retry.
  unsetenv("TARNWICK_PROBE_FAIL");
  loader::LoadedModule probe = loader::load_module(probe_library(), "probe");
  // The probe throws before it increments the counter, so the failed attempt adds nothing.
  EXPECT_EQ(probe.bind<probe::operations::load_effect_count>()(), 1);
}

TEST(ModuleLoader, MissingLibraryNamesTheModule) {
  try {
    loader::load_module(common::testing::library_folder() / "libnothing_here.so", "nothing_here");
    FAIL() << "expected a load error";
  } catch (const loader::ModuleLoadError& error) {
    EXPECT_THAT(error.what(), HasSubstr("cannot load module 'nothing_here'"));
  }
}

TEST(ModuleLoader, MissingEntryOrOperationIsReportedByName) {
  try {
    // The library opens, but it exports no entry point for this name.
    loader::load_module(probe_library(), "other_name");
    FAIL() << "expected a load error";
  } catch (const loader::ModuleLoadError& error) {
    EXPECT_THAT(error.what(), HasSubstr("no entry point 'tarnwick_module_other_name'"));
  }
  loader::LoadedModule probe = loader::load_module(probe_library(), "probe");
  try {
    // The caller declares get_rules but the probe's table lacks it, so the name lookup fails
    // before types are compared.
    probe.bind<probe::operations::get_rules>();
    FAIL() << "expected a load error";
  } catch (const loader::ModuleLoadError& error) {
    EXPECT_STREQ(error.what(), "module 'probe' has no operation 'get_rules'");
  }
}

TEST(ModuleLoader, LibraryPathFollowsThePlatformNaming) {
  EXPECT_EQ(loader::module_library_path("/game", "bramblet"),
            std::filesystem::path("/game/libbramblet.so"));
}

}  // namespace
