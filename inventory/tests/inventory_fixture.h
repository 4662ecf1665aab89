#pragma once
// A fake game core with an inventory, for the inventory's tests.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "core/testing/fake_core.h"
#include "inventory.h"

namespace inventory::testing {

class InventoryTest : public ::testing::Test {
 protected:
  ~InventoryTest() override {
    set_prompt(nullptr);
    set_modifier_state_source(nullptr);
  }

  core::InventoryState& state() { return core::globals(); }

  // Holds the names in this display order, the first with count 1, the next 2, and so on.
  void hold(const std::vector<std::string>& names) {
    std::vector<core::ItemEntry> entries;
    for (std::size_t i = 0; i < names.size(); ++i) {
      entries.emplace_back(names[i], static_cast<core::ItemCount>(i + 1));
    }
    state().inv = core::ItemMap(std::move(entries));
  }

  std::vector<std::string> order() { return state().inv.names(); }

  // The names split from a compact text: "ABC" -> {"A", "B", "C"}.
  static std::vector<std::string> letters(const std::string& text) {
    std::vector<std::string> names;
    for (char c : text) names.emplace_back(1, c);
    return names;
  }

  void hold_alt(bool held) {
    set_modifier_state_source([held] { return held ? 0x0100u : 0u; });  // KMOD_LALT
  }

  core::testing::FakeCore core;
};

}  // namespace inventory::testing
