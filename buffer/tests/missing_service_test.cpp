// The buffer steps that swallow every failure: a core lacking the service a step calls is one
// more, and the rest of the operation goes on as after any other failure of that step.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "buffer/add.h"
#include "buffer/record.h"
#include "buffer/snapshot.h"
#include "buffer/testing.h"
#include "buffer_fixture.h"
#include "commands.h"
#include "core/data_folder.h"
#include "core/globals.h"

namespace {

namespace bf = ::buffer;
using buffer_testing::BufferTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

bf::buffer& named(const std::string& name) {
  return bf::buffer_of(*bf::buffers().at(static_cast<std::size_t>(bf::find_buffer(name))));
}

// A buffer of `items` lines with ids, focused.
std::shared_ptr<bf::buffer> focus(const std::string& name, std::size_t items) {
  auto b = std::make_shared<bf::buffer>(name);
  for (std::size_t i = 0; i < items; ++i) {
    b->items.push_back(name + " line " + std::to_string(i));
    b->item_ids.push_back(name + std::to_string(i));
  }
  core::globals().buffers.push_back(b);
  core::globals().bufferpos = static_cast<std::int64_t>(core::globals().buffers.size()) - 1;
  return b;
}

struct MissingService {
  const char* site;
  std::function<void()> arrange;
  // Takes the service the step calls out of the core.
  std::function<void()> take_away;
  std::function<void()> step;
  // What the rest of the operation still did.
  std::function<void(core::testing::FakeCore&)> check;
};

void PrintTo(const MissingService& row, std::ostream* out) { *out << row.site; }

class MissingServiceTest : public BufferTest, public ::testing::WithParamInterface<MissingService> {
 protected:
  void SetUp() override {
    BufferTest::SetUp();
    bf::testing::reset_module_state();
  }
  void TearDown() override {
    bf::join_translation_threads();
    bf::testing::set_prompt(nullptr);
    bf::testing::set_online_translation(nullptr);
    bf::testing::reset_module_state();
    BufferTest::TearDown();
  }
};

TEST_P(MissingServiceTest, TheStepSwallowsItAndTheRestHolds) {
  GetParam().arrange();
  GetParam().take_away();
  core_.clear_calls();
  EXPECT_NO_THROW(GetParam().step());
  GetParam().check(core_);
}

const MissingService ROWS[] = {
    // Archiving the line for "chat" fails: "all" still gets it, it is spoken and a save is due.
    {"archive_without_folder_service",
     [] {
       bf::create_buffer("chat");
       bf::create_buffer("all");
     },
     [] { core::install_directory_service(nullptr); }, [] { bf::add_buffer_item("chat", "line"); },
     [](core::testing::FakeCore& core) {
       EXPECT_THAT(named("chat").items, ElementsAre("line"));
       EXPECT_THAT(named("all").items, ElementsAre("line"));
       EXPECT_THAT(core.speech().texts(), ElementsAre("line"));
       EXPECT_TRUE(bf::testing::snapshot_dirty());
     }},
    // Each buffer keeps what was done before its archive failed, and the next still gets its turn.
    {"fast_mode_without_folder_service",
     [] {
       for (const char* name : {"chat", "team"}) {
         focus(name, bf::LIVE_BUFFER_LIMIT + 1)->no_older_messages = true;
       }
     },
     [] { core::install_directory_service(nullptr); }, [] { bf::prepare_buffers_for_fast_mode(); },
     [](core::testing::FakeCore&) {
       for (const char* name : {"chat", "team"}) {
         SCOPED_TRACE(name);
         EXPECT_FALSE(named(name).no_older_messages);
         EXPECT_EQ(named(name).items.size(), bf::LIVE_BUFFER_LIMIT + 1);
         EXPECT_EQ(named(name).archive_loaded_end, -1);
       }
     }},
    // The translated reply cannot be sent: nothing is sent or said, and quote returns.
    {"translated_quote_without_n",
     [] {
       focus("team messages", 1);
       core::globals().sendsourcelang = "english";
       core::globals().sendtargetlang = "german";
       bf::testing::set_prompt([](const std::string&) {
         core::globals().should_translate = true;
         return std::string("hi");
       });
       bf::testing::set_online_translation(
           [](const std::string&, const std::string&,
              const std::string& text) -> std::optional<std::string> { return "[" + text + "]"; });
     },
     [] { core::globals().n = nullptr; }, [] { bf::quote(); },
     [](core::testing::FakeCore& core) { EXPECT_THAT(core.calls(), IsEmpty()); }},
};

INSTANTIATE_TEST_SUITE_P(Buffer, MissingServiceTest, ::testing::ValuesIn(ROWS),
                         [](const ::testing::TestParamInfo<MissingService>& row) {
                           return std::string(row.param.site);
                         });

}  // namespace
