#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "buffer/operations.h"
#include "buffer/snapshot_format.h"
#include "buffer/testing.h"
#include "buffer_fixture.h"
#include "common/testing/library_folder.h"
#include "core/exit_hooks.h"
#include "loader/module_loader.h"

namespace {

namespace bf = ::buffer;
namespace ops = ::buffer::operations;
using buffer_testing::BufferTest;
namespace fs = std::filesystem;

loader::LoadedModule load_buffer_module() {
  return loader::load_module(
      loader::module_library_path(common::testing::library_folder(), "buffer"), "buffer");
}

using BufferModule = BufferTest;

TEST_F(BufferModule, LoadingBindsTheCoreOperationsAndRegistersTheExitFlushOnce) {
  loader::LoadedModule module = load_buffer_module();
  loader::LoadedModule again = load_buffer_module();
  EXPECT_EQ(&module.table(), &again.table());
  // Nothing on the shared state changes when the module loads.
  EXPECT_TRUE(core::globals().buffers.empty());

  module.bind<ops::create_buffer>()("chat", "");
  EXPECT_EQ(module.bind<ops::find_buffer>()("chat"), 0);
  module.bind<ops::repair_buffer_timers>();
  module.bind<ops::prepare_buffers_for_fast_mode>();
  module.bind<ops::load_buffers_snapshot>();
  module.bind<ops::_flush_buffers_on_exit>();

  // The stopwatch started at the load: a change within 15 s waits for the exit hook.
  bf::testing::reset_module_state();
  module.bind<ops::add_buffer_item>()("chat", "hello", "");
  EXPECT_FALSE(fs::exists(data() / "buffers3.dat"));
  core::run_exit_hooks();
  const auto saved = bf::decode_buffers_snapshot(read(data() / "buffers3.dat"));
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(bf::buffer_of(*saved[0]).items.back(), "hello");
}

}  // namespace
