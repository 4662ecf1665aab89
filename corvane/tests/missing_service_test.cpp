// The menu's server requests drop every failure of their send: a core without the network object
// is one more, and the menu goes on as after any other lost request.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "corvane/menu.h"
#include "corvane_test_support.h"

namespace {

using corvane::item_name;
using corvane::menu;
using corvane::menu_options;
using ::testing::ElementsAre;

const std::string EDGE = "pool.play_stationary(edge.ogg, false)";

struct MissingService {
  const char* site;
  std::function<void(menu&)> step;
  // What the menu still did: the calls the core saw, and the state it was left in.
  std::vector<std::string> calls;
  std::function<void(const menu&)> check;
};

void PrintTo(const MissingService& row, std::ostream* out) { *out << row.site; }

class MissingServiceTest : public corvane_test::MenuTest,
                           public ::testing::WithParamInterface<MissingService> {};

TEST_P(MissingServiceTest, TheSendDropsItAndTheRestHolds) {
  // Three entries with an edge sound, the first focused; no network object.
  menu m(menu_options::named({{"edge_sound", std::string("edge.ogg")}}));
  for (int i = 0; i < 3; ++i)
    m.add_item_tts(std::string(1, static_cast<char>('A' + i)), item_name{i});
  m.pool = core.sound().make_pool("pool");
  m.position = 0;
  core::globals().n = nullptr;
  core.clear_calls();
  EXPECT_NO_THROW(GetParam().step(m));
  EXPECT_EQ(core.calls(), GetParam().calls);
  GetParam().check(m);
}

const MissingService ROWS[] = {
    // The sound plays all the same.
    {"xplay_category",
     [](menu& m) { m.play("category"); },
     {"pool.play_stationary(category, false)"},
     [](const menu&) {}},
    // The move ends as an ordinary edge, and the request is not asked for again.
    {"adminlog_load_more",
     [](menu& m) {
       m.sndtxt = "adminlog";
       m.cycle(1);
     },
     {EDGE},
     [](const menu& m) {
       EXPECT_TRUE(m.loading_more);
       EXPECT_TRUE(m.at_edge);
       EXPECT_EQ(m.position, 0);
     }},
};

INSTANTIATE_TEST_SUITE_P(Corvane, MissingServiceTest, ::testing::ValuesIn(ROWS),
                         [](const ::testing::TestParamInfo<MissingService>& row) {
                           return std::string(row.param.site);
                         });

}  // namespace
