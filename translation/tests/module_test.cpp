// The module as the launcher loads it: one entry, the operations bound by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/testing/library_folder.h"
#include "core/globals.h"
#include "core/testing/reset.h"
#include "loader/module_loader.h"
#include "translation/operations.h"

namespace {

TEST(TranslationModule, LoadsAndBindsItsOperations) {
  core::testing::reset_globals();
  // English makes translate return its input, so the calls below need no language file.
  core::globals().lang = "en";
  const loader::LoadedModule module = loader::load_module(
      loader::module_library_path(common::testing::library_folder(), "translation"), "translation");
  const loader::LoadedModule again = loader::load_module(
      loader::module_library_path(common::testing::library_folder(), "translation"), "translation");
  // Loading the library a second time must give the same table object, not another copy of the
  // module.
  EXPECT_EQ(&module.table(), &again.table());

  namespace ops = translation::operations;
  auto translate = module.bind<ops::translate>();
  auto duration = module.bind<ops::translate_duration_suffix>();
  auto trailing = module.bind<ops::translate_text_with_trailing_duration>();
  auto repair = module.bind<ops::repair_language_text>();
  EXPECT_NE(module.bind<ops::_create_fallback_client>(), nullptr);
  EXPECT_NE(module.bind<ops::google_translate>(), nullptr);
  // A constant is bound as a pointer to the string, hence the dereference.
  EXPECT_EQ(*module.bind<ops::TRANSLATE_SERVICE_ERROR>(), "__translate_service_error__");

  EXPECT_EQ(translate("Hello"), "Hello");
  // The literal is split because a hex escape takes in all hex digits after it, and the "2" would
  // become part of \x88.
  EXPECT_EQ(duration("1 day, and 2 hours ago.", " ago."),
            "1 day, \xD9\x88"
            "2 hours ago.");
  EXPECT_EQ(trailing("Bob was last active 1 day ago.", "was last active", " ago."),
            "Bob was last active 1 day ago.");
  // The input is U+0637 U+00A7; written in cp1256 these are the bytes D8 A7, which are valid UTF-8
  // for U+0627.
  EXPECT_EQ(repair("\xD8\xB7\xC2\xA7"), "\xD8\xA7");
}

}  // namespace
