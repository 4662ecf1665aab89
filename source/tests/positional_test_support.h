#pragma once
// A fake core with the player placed, and the core calls a test looks at.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/globals.h"
#include "core/testing/fake_core.h"
#include "shared_state.h"

namespace source_test {

class PositionalTest : public ::testing::Test {
 protected:
  core::testing::FakeCore core;

  void place_player(double x, double y, double z) { core::globals().me = {x, y, z}; }
  // The records in the shared lists, by position.
  static source::source& source_at(std::size_t index) {
    return source::detail::source_of(*core::globals().sources.at(index));
  }
  static source::amb& region_at(std::size_t index) {
    return source::detail::amb_of(*core::globals().ambs.at(index));
  }

  // The logged calls that begin with one of the prefixes, in order.
  std::vector<std::string> calls_of(std::initializer_list<std::string_view> prefixes) const {
    std::vector<std::string> chosen;
    for (const std::string& call : core.calls()) {
      for (std::string_view prefix : prefixes) {
        if (std::string_view(call).substr(0, prefix.size()) == prefix) {
          chosen.push_back(call);
          break;
        }
      }
    }
    return chosen;
  }

  std::vector<std::string> pool_calls() const { return calls_of({"p."}); }
};

}  // namespace source_test
