// The item commands that swallow every failure of their steps: a core lacking the service a step
// calls is one more such failure, and the rest of the command goes on as for any other.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/speech.h"
#include "inventory_fixture.h"

namespace inventory::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct MissingService {
  const char* site;
  // Takes the service the step calls out of the core.
  std::function<void()> take_away;
  std::function<void()> step;
  // What the rest of the command still did.
  std::function<void(const core::testing::FakeCore&)> check;
};

void PrintTo(const MissingService& row, std::ostream* out) { *out << row.site; }

class MissingServiceTest : public InventoryTest,
                           public ::testing::WithParamInterface<MissingService> {};

TEST_P(MissingServiceTest, TheStepSwallowsItAndTheRestHolds) {
  // Two items, the second focused.
  hold(letters("AB"));
  state().invpos = 1;
  GetParam().take_away();
  core.clear_calls();
  EXPECT_NO_THROW(GetParam().step());
  GetParam().check(core);
}

const MissingService ROWS[] = {
    {"useitem_without_n", [] { core::globals().n = nullptr; }, [] { useitem(); },
     [](const core::testing::FakeCore& core) { EXPECT_THAT(core.calls(), IsEmpty()); }},
    {"favourite_without_speech", [] { core::install_speech(nullptr); }, [] { set_favoriitem(); },
     [](const core::testing::FakeCore& core) {
       EXPECT_EQ(core::globals().favoriitem, "B");
       EXPECT_THAT(core.calls(), ElementsAre("writeprefs()"));
     }},
    {"favourite_without_p", [] { core::globals().p = nullptr; }, [] { set_favoriitem2(); },
     [](const core::testing::FakeCore& core) {
       EXPECT_EQ(core::globals().favoriitem2, "B");
       EXPECT_THAT(core.calls(),
                   ElementsAre("speak(B item Added as your favorite item.)", "writeprefs()"));
     }},
};

INSTANTIATE_TEST_SUITE_P(Inventory, MissingServiceTest, ::testing::ValuesIn(ROWS),
                         [](const ::testing::TestParamInfo<MissingService>& row) {
                           return std::string(row.param.site);
                         });

}  // namespace
}  // namespace inventory::testing
