// Speed of the inventory's two heavy operations: the update from the server
// (sync_inventory_from_server) and saving the item order (save_inventory_order), each with
// 500 received items, 5,000 saved names and 10 categories of 100 names (scale 1), and at four
// times every size (scale 4). Linear work takes about four times as long at scale 4; quadratic
// merges would take sixteen times.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/settings_store.h"
#include "inventory/saved_order.h"
#include "inventory/server_update.h"

namespace {

// A store in memory, so the figures measure the inventory rather than a disk.
class MemoryStore : public core::SettingsStore {
 public:
  bool exists(const std::string& key) override { return entries_.count(key) != 0; }
  std::string read(const std::string& key) override { return entries_.at(key); }
  void add(const std::string& key, const std::string& value) override { entries_[key] = value; }
  void save() override {}

 private:
  std::map<std::string, std::string> entries_;
};

// Names of several kinds: plain, ammunition by fragment, and some outside ASCII.
std::string item_name(int i) {
  switch (i % 5) {
    case 0:
      return "item " + std::to_string(i);
    case 1:
      return "Rifle Mk" + std::to_string(i);
    case 2:
      return "9mm Rounds " + std::to_string(i);
    case 3:
      return "Po\u00e7\u00e3o " + std::to_string(i);
    default:
      return "\u0421\u0443\u043c\u043a\u0430 " + std::to_string(i);
  }
}

struct Sizes {
  int received;
  int saved;
  int categories;
  int per_category;
};

Sizes sizes(int scale) { return {500 * scale, 5000 * scale, 10, 100 * scale}; }

// The state of a player with a long history: half the received items are in the saved order,
// the other half are new; the categories list received and unrelated names.
core::ItemMap prepare(int scale) {
  const Sizes s = sizes(scale);
  core::install_globals(std::make_unique<core::Globals>());
  core::Globals& state = core::globals();
  state.name = "Player";
  state.netaddress = "play.example.org";
  auto store = std::make_shared<MemoryStore>();
  state.sd = store;

  std::vector<std::string> saved;
  for (int i = 0; i < s.saved; ++i) saved.push_back(item_name(s.received / 2 + i));
  store->add(inventory::_inventory_order_pref_key(), inventory::detail::saved_order_json(saved));

  static const char* const CATEGORIES[] = {"weapons", "ammos", "explosives", "drinks",  "equipment",
                                           "tools",   "food",  "keys",       "clothes", "misc"};
  for (int c = 0; c < s.categories; ++c) {
    std::vector<std::string> names;
    for (int i = 0; i < s.per_category; ++i) names.push_back(item_name(c * s.per_category + i * 7));
    state.invcategories.set(CATEGORIES[c], core::ItemNameSet(names));
  }

  std::vector<core::ItemEntry> received;
  for (int i = 0; i < s.received; ++i) received.emplace_back(item_name(i), i + 1);
  return core::ItemMap(std::move(received));
}

void BM_SyncInventoryFromServer(benchmark::State& state) {
  const core::ItemMap received = prepare(static_cast<int>(state.range(0)));
  inventory::sync_inventory_from_server(received);
  for (auto _ : state) {
    benchmark::DoNotOptimize(&inventory::sync_inventory_from_server(received));
  }
  state.counters["items"] = static_cast<double>(core::globals().inv.size());
}
BENCHMARK(BM_SyncInventoryFromServer)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_SaveInventoryOrder(benchmark::State& state) {
  const core::ItemMap received = prepare(static_cast<int>(state.range(0)));
  inventory::sync_inventory_from_server(received);
  for (auto _ : state) inventory::save_inventory_order();
  state.counters["saved_names"] =
      static_cast<double>(inventory::_load_saved_inventory_order().size());
}
BENCHMARK(BM_SaveInventoryOrder)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_LoadSavedOrder(benchmark::State& state) {
  prepare(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(inventory::_load_saved_inventory_order());
}
BENCHMARK(BM_LoadSavedOrder)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_DefaultPriority(benchmark::State& state) {
  const core::ItemMap received = prepare(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (const auto& entry : received) {
      benchmark::DoNotOptimize(inventory::_inventory_preferred_priority(entry.first));
    }
  }
}
BENCHMARK(BM_DefaultPriority)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
