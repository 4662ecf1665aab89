// Making an ambience region swallows every failure of its steps: a core lacking a service the
// region calls is one more, and what the failing step leaves in ambs stays as for any other.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "core/globals.h"
#include "core/sound.h"
#include "positional_test_support.h"
#include "source/source.h"

namespace source_test {
namespace {

struct MissingService {
  const char* site;
  // Takes the service the step calls out of the core.
  std::function<void()> take_away;
  // The regions in ambs afterwards.
  std::size_t regions;
};

void PrintTo(const MissingService& row, std::ostream* out) { *out << row.site; }

class MissingServiceTest : public PositionalTest,
                           public ::testing::WithParamInterface<MissingService> {};

TEST_P(MissingServiceTest, CreateAmbSwallowsItAndTheRestHolds) {
  place_player(5, 0, 0);
  GetParam().take_away();
  EXPECT_NO_THROW(source::create_amb(0, 10, -5, 5, -5, 5, "wind.ogg", 0));
  EXPECT_EQ(core::globals().ambs.size(), GetParam().regions);
}

const MissingService ROWS[] = {
    // The construction fails: nothing is added.
    {"create_amb_without_sound_layer", [] { core::install_sound_layer(nullptr); }, 0},
    // The first check fails: the region stays for the next pass.
    {"create_amb_without_ignore_ambience_query",
     [] { core::globals().get_ignore_ambience_at = nullptr; }, 1},
};

INSTANTIATE_TEST_SUITE_P(Source, MissingServiceTest, ::testing::ValuesIn(ROWS),
                         [](const ::testing::TestParamInfo<MissingService>& row) {
                           return std::string(row.param.site);
                         });

}  // namespace
}  // namespace source_test
