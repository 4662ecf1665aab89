/*
 * Loads the source library through the module loader against a fake core, then works it only
 * through the operations bound from the module. The order matters: loading replaces both shared
 * lists, so whatever is spawned has to come after it, and each later step acts on what the earlier
 * ones left.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "amb.h"
#include "common/testing/library_folder.h"
#include "core/globals.h"
#include "loader/module_loader.h"
#include "positional_test_support.h"
#include "source/operations.h"
#include "source/source.h"

namespace source_test {
namespace {

using ::testing::IsEmpty;

using SourceModule = PositionalTest;

TEST_F(SourceModule, LoadingReplacesTheListsAndTheCoreBindsEveryOperation) {
  // Left over from before the load: a region whose sound must be closed when it is replaced.
  core::globals().ambs.push_back(std::make_shared<source::amb>(0, 1, 0, 1, 0, 1, "wind.ogg"));
  auto module = loader::load_module(
      loader::module_library_path(common::testing::library_folder(), "source"), "source");
  EXPECT_THAT(core::globals().sources, IsEmpty());
  EXPECT_THAT(core::globals().ambs, IsEmpty());
  EXPECT_TRUE(core.sound().sounds().back()->closed());

  auto spawn = module.bind<source::operations::spawn_source>();
  auto create_amb = module.bind<source::operations::create_amb>();
  auto pass = module.bind<source::operations::sourcecheckloop>();
  auto destroy = module.bind<source::operations::destroy_source>();
  auto destroy_all = module.bind<source::operations::destroy_all_sources>();
  module.bind<source::operations::pause_all_sources>();
  module.bind<source::operations::resume_all_sources>();

  spawn(0, 1, 0, 1, 0, 1, "river.ogg", false, 4, 0);
  create_amb(0, 1, 0, 1, 0, 1, "wind.ogg", 0);
  pass();
  EXPECT_EQ(core::globals().sources.size(), 1u);
  destroy(4);
  EXPECT_THAT(core::globals().sources, IsEmpty());
  // destroy(4) matches the id given to spawn, and create_amb takes no id, so the region is left
  // for this call to remove.
  destroy_all();
  EXPECT_THAT(core::globals().ambs, IsEmpty());
}

}  // namespace
}  // namespace source_test
