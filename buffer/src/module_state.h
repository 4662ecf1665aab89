#pragma once
// The module's own state: the snapshot flags, its background save thread and the two
// stopwatches. The flags are atomics because the save thread clears `saving` and sets `dirty`
// again after a failure; everything else belongs to the main thread.

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "core/timer.h"

namespace buffer::detail {

struct ModuleState {
  std::atomic<bool> snapshot_dirty{false};
  std::atomic<bool> snapshot_saving{false};
  core::timer buffer_snapshot_timer;
  core::timer older_buffer_load_timer;
  std::thread save_thread;

  std::mutex gate_mutex;
  std::function<void()> write_gate;
};

ModuleState& module_state();

// Joins the save thread when one was started.
void join_save_thread();

// Waits for a running save, then puts the state back as a fresh load leaves it: flags clear and
// both stopwatches started now.
void reset_module_state();

}  // namespace buffer::detail
