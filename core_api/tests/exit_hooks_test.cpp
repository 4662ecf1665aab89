/*
 * Checks that exit hooks run in reverse order of registration, once, and also when the process
 * ends through std::exit().
 */
#include "core/exit_hooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(ExitHooks, RunLastRegisteredFirstAndOnlyOnce) {
  std::vector<std::string> order;
  core::register_exit_hook([&] { order.push_back("first"); });
  // Sits between the other two to show that a throwing hook does not stop the rest.
  core::register_exit_hook([&] { throw std::runtime_error("broken hook"); });
  core::register_exit_hook([&] { order.push_back("last"); });
  core::run_exit_hooks();
  core::run_exit_hooks();
  EXPECT_EQ(order, (std::vector<std::string>{"last", "first"}));
}

TEST(ExitHooks, RunAtProcessEndAfterAnErrorExit) {
  // The statement runs in a child process, so its exit does not end the test run.
  EXPECT_EXIT(
      {
        core::register_exit_hook([] { std::fputs("hook ran\n", stderr); });
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "hook ran");
}

}  // namespace
