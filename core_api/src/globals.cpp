#include "core/globals.h"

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

}  // namespace

Globals& globals() {
  std::lock_guard lock(state_mutex());
  auto& slot = state_slot();
  if (!slot) slot = std::make_unique<Globals>();
  return *slot;
}

void install_globals(std::unique_ptr<Globals> state) {
  std::unique_ptr<Globals> previous;
  {
    std::lock_guard lock(state_mutex());
    previous = std::exchange(state_slot(), std::move(state));
  }
  // The old state goes outside the lock: destroying what it holds may reach globals() again.
}

}  // namespace core
