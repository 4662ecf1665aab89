/*
 * Loads the built module through the loader and drives its five bound operations once against the
 * fake core, so the table's names and types are checked together with their effect on the shared
 * list.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/testing/library_folder.h"
#include "core/globals.h"
#include "drifton/operations.h"
#include "drifton_test_support.h"
#include "loader/module_loader.h"

namespace drifton_test {
namespace {

using ::testing::IsEmpty;

using DriftonModule = DriftonTest;

TEST_F(DriftonModule, LoadingChangesNothingAndTheCoreBindsEveryOperation) {
  auto module = loader::load_module(
      loader::module_library_path(common::testing::library_folder(), "drifton"), "drifton");
  // Checked before anything is bound: loading alone must not reach the core.
  EXPECT_THAT(core.calls(), IsEmpty());

  auto create = module.bind<drifton::operations::createmsound>();
  auto update = module.bind<drifton::operations::updatemsound>();
  auto destroy = module.bind<drifton::operations::destroymsound>();
  auto destroy_all = module.bind<drifton::operations::destroy_all_msounds>();
  auto loop = module.bind<drifton::operations::msoundloop>();

  create("1", "boat.ogg", 1, 2, 3, "harbour", 1);
  create("2", "gull.ogg", 1, 2, 3, "harbour", 1);
  update("1", 2, 2, 3, 1);
  loop();
  destroy("1");
  // Only the record with id 1 is gone; destroy_all then has the other one left to remove.
  EXPECT_EQ(core::globals().msounds.size(), 1u);
  destroy_all();
  EXPECT_THAT(core::globals().msounds, IsEmpty());
}

}  // namespace
}  // namespace drifton_test
