#include "core/globals.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace core {
namespace {

std::mutex& state_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::unique_ptr<Globals>& state_slot() {
  static std::unique_ptr<Globals> slot;
  return slot;
}

// The installed state, read without the lock: every translate and speech call on every thread
// reaches the state, and a lock here made them queue.
std::atomic<Globals*>& installed() {
  static std::atomic<Globals*> state{nullptr};
  return state;
}

}  // namespace

Globals& globals() {
  if (Globals* state = installed().load(std::memory_order_acquire)) return *state;
  std::lock_guard lock(state_mutex());
  auto& slot = state_slot();
  if (!slot) {
    slot = std::make_unique<Globals>();
    installed().store(slot.get(), std::memory_order_release);
  }
  return *slot;
}

void install_globals(std::unique_ptr<Globals> state) {
  std::unique_ptr<Globals> previous;
  {
    std::lock_guard lock(state_mutex());
    previous = std::exchange(state_slot(), std::move(state));
    installed().store(state_slot().get(), std::memory_order_release);
  }
  // The old state goes outside the lock: destroying what it holds may reach globals() again.
}

}  // namespace core
