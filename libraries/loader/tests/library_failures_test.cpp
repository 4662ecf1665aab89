// What loading a module's library, or checking it for a later load, answers, as one table for
// every platform: the same source runs against the POSIX loader here and against the Windows
// loader under Wine. Only an absent library, or an absent library it needs, is "not found";
// start-up tolerates nothing else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "loader/module_loader.h"
#include "probe_operations.h"

namespace {

namespace fs = std::filesystem;

// Where the test's libraries were built: TARNWICK_LIB_DIR, else beside the test program.
fs::path fixtures() {
  const char* folder = std::getenv("TARNWICK_LIB_DIR");
  return fs::absolute(folder != nullptr ? fs::path(folder) : fs::current_path());
}

enum class Outcome { LOADED_AND_BOUND, PRESENT, NOT_FOUND, NO_ENTRY_POINT, OTHER_FAILURE };

Outcome load(const fs::path& library, const std::string& module) {
  try {
    const loader::LoadedModule loaded = loader::load_module(library, module);
    return loaded.bind<probe::operations::twice>()(21) == 42 ? Outcome::LOADED_AND_BOUND
                                                             : Outcome::OTHER_FAILURE;
  } catch (const loader::ModuleNotFound&) {
    return Outcome::NOT_FOUND;
  } catch (const loader::ModuleLoadError& error) {
    return std::string(error.what()).find("has no entry point 'tarnwick_module_" + module + "'") !=
                   std::string::npos
               ? Outcome::NO_ENTRY_POINT
               : Outcome::OTHER_FAILURE;
  }
}

TEST(LibraryFailures, NotFoundOnlyWhenALibraryIsAbsent) {
  const fs::path not_a_library =
      fs::temp_directory_path() /
      loader::module_library_path(
          "", "tarnwick_not_a_library_" + std::to_string(std::random_device()()));
  std::ofstream(not_a_library, std::ios::binary) << "these bytes are no library at all";
  const struct {
    const char* case_name;
    fs::path library;
    const char* module;
    Outcome outcome;
  } cases[] = {
      {"present module", loader::module_library_path(fixtures(), "tarnwick_probe_module"), "probe",
       Outcome::LOADED_AND_BOUND},
      {"absent library", loader::module_library_path(fixtures(), "tarnwick_nothing_here"),
       "nothing_here", Outcome::NOT_FOUND},
      {"absent folder",
       loader::module_library_path(fixtures() / "no_such_folder", "tarnwick_probe_module"), "probe",
       Outcome::NOT_FOUND},
      {"a library it needs is absent",
       loader::module_library_path(fixtures(), "tarnwick_probe_needs_missing"),
       "probe_needs_missing", Outcome::NOT_FOUND},
      {"not a library", not_a_library, "not_a_library", Outcome::OTHER_FAILURE},
      {"present library without the entry",
       loader::module_library_path(fixtures(), "tarnwick_probe_module"), "other_name",
       Outcome::NO_ENTRY_POINT},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(load(c.library, c.module), c.outcome) << c.case_name;
  }
  fs::remove(not_a_library);
}

Outcome check(const fs::path& library, const std::string& module) {
  try {
    loader::check_module_library(library, module);
    return Outcome::PRESENT;
  } catch (const loader::ModuleNotFound& error) {
    EXPECT_EQ(std::string(error.what()).rfind("cannot load module '" + module + "' from '", 0), 0u)
        << error.what();
    return Outcome::NOT_FOUND;
  } catch (const loader::ModuleLoadError&) {
    return Outcome::OTHER_FAILURE;
  }
}

// A library loaded on first use is only looked for at start-up: what is there passes, whatever
// its bytes; what is not there, or is no file, fails as loading it would.
TEST(LibraryFailures, ACheckedLibraryIsOneThatCanBeRead) {
  const fs::path folder =
      fs::temp_directory_path() / ("tarnwick_checked_" + std::to_string(std::random_device()()));
  fs::create_directories(folder / loader::module_library_path("", "folder_in_place"));
  std::ofstream(loader::module_library_path(folder, "not_a_library"), std::ios::binary)
      << "these bytes are no library at all";
  const struct {
    const char* case_name;
    fs::path library;
    Outcome outcome;
  } cases[] = {
      {"present module", loader::module_library_path(fixtures(), "tarnwick_probe_module"),
       Outcome::PRESENT},
      {"not a library", loader::module_library_path(folder, "not_a_library"), Outcome::PRESENT},
      {"absent library", loader::module_library_path(folder, "nothing_here"), Outcome::NOT_FOUND},
      {"absent folder", loader::module_library_path(folder / "no_such_folder", "nothing_here"),
       Outcome::NOT_FOUND},
      {"a folder in its place", loader::module_library_path(folder, "folder_in_place"),
       Outcome::OTHER_FAILURE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check(c.library, "later"), c.outcome) << c.case_name;
  }
  fs::remove_all(folder);
}

}  // namespace
