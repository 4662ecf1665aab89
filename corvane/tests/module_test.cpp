/*
 * Loads the built module library and reaches the menu through its operations table, as the core
 * does, so it checks the exported names and their types along with one short run against the fake
 * core.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/testing/library_folder.h"
#include "corvane/operations.h"
#include "corvane_test_support.h"
#include "loader/module_loader.h"

namespace {

using corvane_test::MenuTest;

loader::LoadedModule load_corvane_module() {
  return loader::load_module(
      loader::module_library_path(common::testing::library_folder(), "corvane"), "corvane");
}

using CorvaneModuleTest = MenuTest;

TEST_F(CorvaneModuleTest, TheCoreMakesAndRunsMenusThroughTheTable) {
  loader::LoadedModule module = load_corvane_module();
  EXPECT_STREQ(module.table().module, "corvane");
  EXPECT_EQ(*module.bind<corvane::operations::menu_object>(), 1);
  EXPECT_EQ(*module.bind<corvane::operations::menu_index>(), 2);

  auto make_menu = module.bind<corvane::operations::menu>();
  std::shared_ptr<corvane::menu> m =
      make_menu(corvane::menu_options::named({{"enter_sound", std::string("enter.ogg")}}));
  m->add_item_tts("Yes", corvane::item_name{std::string("yes")});
  m->add_item_tts("No", corvane::item_name{std::string("no")});
  // Each scripted step is one pass of the run: End moves the focus to the last entry, "No", and
  // Return then chooses it. The result is an index, which get_item_name() turns back into the
  // name.
  core.input().script({{.pressed = {core::K_END}}, {.pressed = {core::K_RETURN}}});
  const corvane::run_result result = m->run("Sure?");
  ASSERT_TRUE(std::holds_alternative<int>(result));
  EXPECT_EQ(m->get_item_name(std::get<int>(result)), corvane::item_name{std::string("no")});

  auto shift_is_down = module.bind<corvane::operations::shift_is_down>();
  core::globals().keys_held = {core::K_RSHIFT};
  EXPECT_TRUE(shift_is_down());
}

}  // namespace
