#include "core/exit_hooks.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <mutex>
#include <vector>

namespace core {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::function<void()>> hooks;
  bool atexit_installed = false;
};

Registry& registry() {
  // Never destroyed: hooks must still be reachable from the atexit handler after static
  // destruction of other objects has begun.
  static Registry* instance = new Registry();
  return *instance;
}

void run_at_exit() { run_exit_hooks(); }

}  // namespace

void register_exit_hook(std::function<void()> hook) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  if (!r.atexit_installed) {
    std::atexit(run_at_exit);
    r.atexit_installed = true;
  }
  r.hooks.push_back(std::move(hook));
}

void run_exit_hooks() {
  Registry& r = registry();
  std::vector<std::function<void()>> hooks;
  {
    std::lock_guard lock(r.mutex);
    hooks.swap(r.hooks);
  }
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
    // One failing hook must not keep the others from running.
    try {
      (*it)();
    } catch (const std::exception& error) {
      std::cerr << "exit hook failed: " << error.what() << '\n';
    } catch (...) {
      std::cerr << "exit hook failed\n";
    }
  }
}

}  // namespace core
