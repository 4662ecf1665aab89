// Loading the module list: order, checked names, and the one kind of absence that is tolerated.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/module.h"
#include "common/testing/library_folder.h"
#include "startup/module_list.h"
#include "temp_folder.h"
#include "translation/operations.h"

namespace startup_test {
namespace {

using ::testing::HasSubstr;

// A real operation name declared with a type it does not have, so that binding must fail on the
// type and not on the name.
struct wrong_translate : tarnwick::declared_operation<"translate", int(int)> {};
struct no_such_name : tarnwick::declared_operation<"no_such_name", void()> {};

// The row's last part is a check run while the modules load: binding by declared type makes a
// missing or mistyped operation show up then, not at its first call.
const startup::ModuleRow translation_row{"translation", "", [](const loader::LoadedModule& m) {
                                           m.bind<translation::operations::translate>();
                                         }};

TEST(ModuleLoading, AToleratedModuleThatIsNotFoundIsSkipped) {
  // The tolerated row stands first, so finding "translation" in the result also shows that loading
  // went on past the absent library.
  const std::vector<startup::ModuleRow> rows = {
      {"audio_streams_missing", "", nullptr, true},
      translation_row,
  };
  auto loaded = startup::load_modules(rows, common::testing::library_folder());
  EXPECT_EQ(loaded.count("audio_streams_missing"), 0u);
  EXPECT_EQ(loaded.count("translation"), 1u);
}

using FirstUseLibrary = startup_test::TempFolderTest;

// Only there and readable: bytes that are no library pass, since nothing opens them as one yet.
TEST_F(FirstUseLibrary, IsCheckedButNotLoaded) {
  write(loader::module_library_path(path("lib"), "later"), "no library at all");
  const auto loaded = startup::load_modules(
      {{"later", "", nullptr, false, /*loaded_on_first_use=*/true}}, path("lib"));
  // The row passed its check yet gets no entry in the result, so a caller cannot look up a module
  // of this kind there.
  EXPECT_TRUE(loaded.empty());
}

TEST(ModuleLoading, AnyOtherFailureEndsLoadingNamingTheModuleAndTheName) {
  // Toleration covers only a library that is not found. In the fourth case the second field names
  // the library to open, "translation", which is there but has no entry point for "other_name", so
  // loading ends although the row is marked as tolerated.
  const struct {
    const char* case_name;
    startup::ModuleRow row;
    const char* message;
  } cases[] = {
      {"missing module", {"buffer_missing", "", nullptr}, "cannot load module 'buffer_missing'"},
      {"missing name",
       {"translation", "", [](const loader::LoadedModule& m) { m.bind<no_such_name>(); }},
       "module 'translation' has no operation 'no_such_name'"},
      {"mistyped name",
       {"translation", "", [](const loader::LoadedModule& m) { m.bind<wrong_translate>(); }},
       "module 'translation' has operation 'translate' of another type"},
      {"tolerated module whose entry is missing",
       {"other_name", "translation", nullptr, true},
       "module 'other_name' has no entry point"},
      {"missing library loaded on first use",
       {"input_toolkit_missing", "", nullptr, false, /*loaded_on_first_use=*/true},
       "cannot load module 'input_toolkit_missing'"},
  };
  for (const auto& c : cases) {
    try {
      startup::load_modules({c.row}, common::testing::library_folder());
      // Records the failure and carries on, so the remaining cases still run; an exception of
      // another type would leave the loop and end the test.
      ADD_FAILURE() << c.case_name;
    } catch (const loader::ModuleLoadError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.message)) << c.case_name;
    }
  }
}

}  // namespace
}  // namespace startup_test
