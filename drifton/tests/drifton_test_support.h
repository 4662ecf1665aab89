#pragma once
// A fake core, a manual clock for the moving sounds, and the pool calls a test looks at.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/globals.h"
#include "core/testing/fake_core.h"
#include "drifton/clock.h"
#include "msound_record.h"

namespace drifton_test {

class ManualClock : public drifton::monotonic_clock {
 public:
  double milliseconds() override { return now_ms_; }
  void advance(double ms) { now_ms_ += ms; }

 private:
  // Far from zero, as a steady clock would be.
  double now_ms_ = 5'000'000.0;
};

inline constexpr double FRAME_MS = 1000.0 / 60.0;

class DriftonTest : public ::testing::Test {
 protected:
  DriftonTest() {
    drifton::install_clock(&clock);
    core::globals().mapname = "harbour";
    core::globals().me = {1, 2, 3};
    core::globals().facing = 90;
  }
  ~DriftonTest() override { drifton::install_clock(nullptr); }

  core::testing::FakeCore core;
  ManualClock clock;

  // The pool's calls, the angle lookups left out.
  std::vector<std::string> pool_calls() const {
    std::vector<std::string> chosen;
    for (const std::string& call : core.calls()) {
      if (std::string_view(call).substr(0, 2) == "p.") chosen.push_back(call);
    }
    return chosen;
  }
  int count_calls(std::string_view prefix) const {
    int count = 0;
    for (const std::string& call : core.calls()) {
      if (std::string_view(call).substr(0, prefix.size()) == prefix) ++count;
    }
    return count;
  }
  drifton::msound& record(std::size_t index) {
    return drifton::detail::msound_of(*core::globals().msounds.at(index));
  }
};

}  // namespace drifton_test
