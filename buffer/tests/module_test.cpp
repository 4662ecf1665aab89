/*
 * Loads the buffer code as a module and drives it through the operations bound from it, down to
 * the save made when the process ends. The first test takes the module from the library folder
 * twice; the second enters it through an entry function declared here. Both change a buffer
 * through bound operations, run the core's exit hooks and look for the snapshot in the data
 * folder.
 */
#include "common/module.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "buffer/operations.h"
#include "buffer/snapshot_format.h"
#include "buffer/testing.h"
#include "buffer_fixture.h"
#include "common/testing/library_folder.h"
#include "core/exit_hooks.h"
#include "loader/module_loader.h"

// Declares tarnwick_module_buffer, whose address the second test hands to enter_module instead of
// a library path.
TARNWICK_MODULE_DECLARE(buffer);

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
  // Both loads must hand out one table object, so the addresses are compared, not the contents.
  EXPECT_EQ(&module.table(), &again.table());
  // Nothing on the shared state changes when the module loads.
  EXPECT_TRUE(core::globals().buffers.empty());

  module.bind<ops::create_buffer>()("chat", "");
  EXPECT_EQ(module.bind<ops::find_buffer>()("chat"), 0);
  // These four operations are bound without being called: finding each of them in the module is
  // the whole check.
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

// A translation that has not ended by the end of the process does not hold back the exit
// flush: the snapshot is written while it still runs.
TEST_F(BufferModule, TheExitFlushDoesNotWaitForATranslationStillRunning) {
  const loader::LoadedModule module = loader::enter_module("buffer", &tarnwick_module_buffer);
  std::mutex mutex;
  std::condition_variable released_cv;
  bool released = false;
  bf::testing::set_online_translation(
      [&](const std::string&, const std::string&, const std::string&) {
        std::unique_lock lock(mutex);
        // The predicate keeps the translation waiting through spurious wake-ups and lets it pass
        // at once if released was set before the wait began.
        released_cv.wait(lock, [&released] { return released; });
        return std::optional<std::string>("translated");
      });
  bf::testing::reset_module_state();
  module.bind<ops::create_buffer>()("chat", "");
  module.bind<ops::add_buffer_item>()("chat", "hello", "");
  module.bind<ops::translate_buffer_item>()();

  // The hooks run on their own thread: if they did wait for the translation, this thread could
  // still release it instead of hanging with them.
  std::thread ending([] { core::run_exit_hooks(); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(data() / "buffers3.dat") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // EXPECT, not ASSERT: returning here would skip the release and destroy a joinable std::thread,
  // which ends the whole program.
  EXPECT_TRUE(fs::exists(data() / "buffers3.dat"));
  {
    std::lock_guard lock(mutex);
    released = true;
  }
  released_cv.notify_all();
  ending.join();
  bf::testing::set_online_translation(nullptr);
}

}  // namespace
