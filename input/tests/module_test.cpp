// The module as start-up and its callers load it: first-loading effects and the typed table.
#include <gtest/gtest.h>

#include "common/testing/library_folder.h"
#include "core/globals.h"
#include "input/operations.h"
#include "loader/module_loader.h"
#include "prompt_test_support.h"

namespace input_test {
namespace {

launcher::LoadedModule load_input_module() {
  return launcher::load_module(
      launcher::module_library_path(common::testing::library_folder(), "input"), "input");
}

class InputModuleTest : public PromptTest {};

TEST_F(InputModuleTest, LoadingClearsTheCoreFlagsOnceAndOffersThePrompt) {
  core::Globals& state = core::globals();
  state.binded = true;
  state.doted = true;
  launcher::LoadedModule module = load_input_module();
  EXPECT_FALSE(state.binded);
  EXPECT_FALSE(state.doted);

  state.doted = true;
  launcher::LoadedModule again = load_input_module();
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
