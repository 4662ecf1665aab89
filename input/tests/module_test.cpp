// The module as start-up and its callers load it: first-loading effects and the typed table.
// This program builds none of the prompt's code in, so the prompt's library the module loads is
// the process's one copy of the prompt, as in the game.
#include <gtest/gtest.h>
#include <wx/app.h>

#include "common/testing/library_folder.h"
#include "common/testing/third_party_leaks.h"
#include "core/globals.h"
#include "core/testing/fake_core.h"
#include "input/operations.h"
#include "loader/module_loader.h"
#include "toolkit_operations.h"

// What the toolkit's libraries keep for the life of the process is theirs, not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return common::testing::THIRD_PARTY_LEAKS; }

namespace input_test {
namespace {

loader::LoadedModule load_input_module() {
  return loader::load_module(
      loader::module_library_path(common::testing::library_folder(), "input"), "input");
}

class InputModuleTest : public ::testing::Test {
 protected:
  InputModuleTest() { core::globals().ver = "1.0"; }
  ~InputModuleTest() override {
    // The caption thread a finished prompt starts reads the shared state the fake core is about to
    // replace: the prompt's library (already loaded by the module) stops it and gives the toolkit
    // back.
    loader::load_module(
        loader::module_library_path(common::testing::library_folder(), "input_toolkit"),
        "input_toolkit")
        .bind<input::toolkit_operations::end_toolkit>()();
  }

  core::testing::FakeCore core;
};

TEST_F(InputModuleTest, LoadingClearsTheCoreFlagsOnceAndOffersThePrompt) {
  core::Globals& state = core::globals();
  state.binded = true;
  state.doted = true;
  loader::LoadedModule module = load_input_module();
  EXPECT_FALSE(state.binded);
  EXPECT_FALSE(state.doted);

  state.doted = true;
  loader::LoadedModule again = load_input_module();
  EXPECT_EQ(&module.table(), &again.table());
  EXPECT_TRUE(state.doted) << "a second load only hands the table out";

  auto get_input = module.bind<input::operations::get_input>();
  EXPECT_EQ(get_input("Amount", "12", true, true), "12");
  EXPECT_FALSE(state.should_translate);
  EXPECT_EQ(module.bind<input::operations::input_box_speak>()("~"), "Tilda");
  module.bind<input::operations::close_active_input>()();
  EXPECT_EQ(module.bind<input::operations::ensure_wx_app>()(), wxTheApp);
  module.bind<input::operations::log_input_debug>()("anything");
  EXPECT_TRUE(module.has("control_window_title"));
}

}  // namespace
}  // namespace input_test
