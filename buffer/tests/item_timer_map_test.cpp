#include "buffer/item_timer_map.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "buffer/record.h"

namespace {

namespace bf = ::buffer;

// Timers that stand still, so an age reads back as it was set.
class StoppedClock : public core::Clock {
 public:
  std::int64_t monotonic_ms() override { return 1'000'000; }
  std::int64_t unix_ms() override { return 1'700'000'000'000; }
};

class ItemTimerMap : public ::testing::Test {
 protected:
  void SetUp() override { core::install_clock(std::make_shared<StoppedClock>()); }
  void TearDown() override { core::install_clock(nullptr); }
};

// The map's contents as an ordered map of each id's elapsed time (-1: no usable timer).
std::map<std::string, std::int64_t> contents(const bf::item_timer_map& map) {
  std::map<std::string, std::int64_t> out;
  for (const auto& [id, timer] : map) {
    EXPECT_TRUE(out.emplace(id, timer ? timer->elapsed() : -1).second) << "twice: " << id;
  }
  return out;
}

// Random inserts, overwrites, erases and sweeps against std::map, over pools of ids small
// enough to hit often and large enough to grow the table and wrap its probe runs.
TEST_F(ItemTimerMap, BehavesAsAMapUnderRandomChanges) {
  for (const int pool : {3, 40, 5000}) {
    SCOPED_TRACE(pool);
    std::mt19937 random(static_cast<unsigned>(pool));
    std::uniform_int_distribution<int> pick(0, pool - 1);
    bf::item_timer_map map;
    std::map<std::string, std::int64_t> model;
    for (int step = 0; step < 20000; ++step) {
      const std::string id = "id" + std::to_string(pick(random));
      switch (random() % 8) {
        case 0:
        case 1:
        case 2: {
          const std::int64_t age = step;
          map[id] = core::timer();
          map[id]->force(age);
          model[id] = age;
          break;
        }
        case 3:
          map[id];
          model.emplace(id, -1);
          break;
        case 4:
        case 5:
          ASSERT_EQ(map.erase(id), model.erase(id)) << id;
          break;
        case 6:
          ASSERT_EQ(map.count(id), model.count(id)) << id;
          if (model.count(id)) {
            const bf::item_timer& timer = map.at(id);
            ASSERT_EQ(timer ? timer->elapsed() : -1, model[id]) << id;
          }
          break;
        default:
          if (step % 997 == 0) {
            const char drop = static_cast<char>('0' + random() % 10);
            const std::size_t removed =
                erase_if(map, [&](const auto& entry) { return entry.first.back() == drop; });
            ASSERT_EQ(removed, std::erase_if(model, [&](const auto& entry) {
                        return entry.first.back() == drop;
                      }));
          }
          break;
      }
      ASSERT_EQ(map.size(), model.size());
      if (step % 1000 == 0) {
        ASSERT_EQ(contents(map), model);
      }
    }
    ASSERT_EQ(contents(map), model);
    for (const auto& [id, age] : model) ASSERT_NE(map.find(id), map.end()) << id;

    const bf::item_timer_map copy = map;
    map.clear();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.find("id0"), map.end());
    EXPECT_EQ(contents(copy), model);
  }
}

TEST_F(ItemTimerMap, MissingIdsAndKeysViewedFromTheMapItself) {
  bf::item_timer_map map;
  EXPECT_THROW(map.at("absent"), std::out_of_range);
  EXPECT_EQ(map.erase("absent"), 0u);
  map["first"] = core::timer();
  // A key that views an entry of the map stays valid while the insert grows the table.
  for (int i = 0; i < 100; ++i) map[map.begin()->first + std::to_string(i)];
  map[std::string_view(map.begin()->first)];
  EXPECT_EQ(map.size(), 101u);
  EXPECT_TRUE(map.at("first"));
  EXPECT_FALSE(map.at("first99"));
}

TEST(ItemText, CopiesShareOneTextAndCompareAsText) {
  const bf::item_text text(std::string(120, 'x'));
  const bf::item_text copy = text;
  EXPECT_EQ(&copy.str(), &text.str());
  EXPECT_EQ(copy, std::string(120, 'x'));
  EXPECT_EQ(bf::item_text("a"), "a");
  EXPECT_NE(bf::item_text("a"), bf::item_text("b"));
  EXPECT_EQ(bf::item_text(), "");
  EXPECT_TRUE(bf::item_text().empty());

  // A copied record shares its lines with the original.
  bf::buffer b("chat");
  b.items.push_back("line");
  const bf::buffer copied = b;
  EXPECT_EQ(&copied.items[0].str(), &b.items[0].str());
}

}  // namespace
