/*
 * Checks that folder_of_library_containing turns a function's address into the folder of the
 * binary holding it, and throws for an address outside any binary.
 */
#include "common/library_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "common/process.h"

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// Statically linked: the layer lies inside the test program.
bool holds_the_layer(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    // Any program file will do, as the test program's own name is not known here.
    if (entry.path().extension() == ".exe") return true;
  }
  return false;
}
#else
bool holds_the_layer(const fs::path& folder) {
  return fs::exists(folder / "libtarnwick_common.so");
}
#endif

TEST(LibraryLocation, AFunctionsAddressGivesTheFolderOfItsLibrary) {
  const fs::path folder = common::folder_of_library_containing(&common::current_process_id);
  EXPECT_TRUE(folder.is_absolute()) << folder;
  EXPECT_TRUE(holds_the_layer(folder)) << folder;
}

TEST(LibraryLocation, AnAddressInNoLibraryIsAnError) {
  // Heap memory is a valid address, but no loaded library contains it.
  const auto on_the_heap = std::make_unique<int>(7);
  EXPECT_THROW(common::folder_of_library_containing(on_the_heap.get()), std::system_error);
}

}  // namespace
