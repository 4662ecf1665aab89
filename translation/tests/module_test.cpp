// The module as the launcher loads it: one entry, the operations bound by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/globals.h"
#include "core/testing/reset.h"
#include "launcher/module_loader.h"

namespace {

std::filesystem::path library_folder() {
  const char* folder = std::getenv("TARNWICK_LIB_DIR");
  return folder != nullptr ? folder : ".";
}

TEST(TranslationModule, LoadsAndBindsItsOperations) {
  core::testing::reset_globals();
  core::globals().lang = "en";
  const launcher::LoadedModule module = launcher::load_module(
      launcher::module_library_path(library_folder(), "translation"), "translation");
  const launcher::LoadedModule again = launcher::load_module(
      launcher::module_library_path(library_folder(), "translation"), "translation");
  EXPECT_EQ(&module.table(), &again.table());

  auto translate = module.bind<std::string(std::string_view)>("translate");
  auto duration = module.bind<std::string(std::string_view, std::string_view)>(
      "translate_duration_suffix");
  auto trailing = module.bind<std::string(std::string_view, std::string_view, std::string_view)>(
      "translate_text_with_trailing_duration");
  auto repair = module.bind<std::string(std::string_view)>("repair_language_text");
  module.require("_create_fallback_client");

  EXPECT_EQ(translate("Hello"), "Hello");
  EXPECT_EQ(duration("1 day, and 2 hours ago.", " ago."), "1 day, \xD9\x88" "2 hours ago.");
  EXPECT_EQ(trailing("Bob was last active 1 day ago.", "was last active", " ago."),
            "Bob was last active 1 day ago.");
  EXPECT_EQ(repair("\xD8\xB7\xC2\xA7"), "\xD8\xA7");
}

}  // namespace
