// The module as the launcher loads it: its table hands out a working archive object.
#include <gtest/gtest.h>

#include "bramblet/archive.h"
#include "bramblet/operations.h"
#include "common/testing/library_folder.h"
#include "loader/module_loader.h"
#include "read_buffered_operation.h"
#include "test_support.h"

namespace {

// Loads the library, binds its factory and passes one archive file from a writing object to a
// reading one, both made by that factory.
class BrambletModule : public common::testing::TempFolderTest {};

TEST_F(BrambletModule, FactoryFromTheLoadedLibraryMakesArchives) {
  const loader::LoadedModule module = loader::load_module(
      loader::module_library_path(common::testing::library_folder(), "bramblet"), "bramblet");
  // The module is declared before both archives, so it is destroyed after them.
  auto* factory = module.bind<bramblet::operations::make_bramblet>();
  EXPECT_NE(module.bind<bramblet::operations::read_buffered>(), nullptr);

  std::unique_ptr<bramblet::bramblet> writer = factory();
  writer->create(path("a.dat"));
  ASSERT_TRUE(writer->add_bytes("content", "name"));
  // Destroying the writer closes its archive before the reader opens the same path.
  writer.reset();

  std::unique_ptr<bramblet::bramblet> reader = factory();
  reader->open(path("a.dat"));
  EXPECT_EQ(reader->get_file("name")->getvalue(), "content");
}

}  // namespace
