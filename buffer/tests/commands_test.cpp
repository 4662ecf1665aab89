/*
 * Exercises the buffer commands for copying, translating and quoting the focused item, with the
 * core's clipboard, speech and network replaced by recording fakes. A test puts a buffer into the
 * core globals, installs a scripted prompt or online translation, runs a command and then compares
 * what the fakes recorded. Item translation runs on worker threads, so those tests call
 * join_translation_threads() before they read the results. The installed hooks are process-wide
 * and may point into the running test, so they are removed after each one.
 */
#include "commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "buffer/record.h"
#include "buffer/testing.h"
#include "buffer_fixture.h"
#include "core/errors.h"
#include "core/speech.h"
#include "translation/online.h"

namespace {

namespace bf = ::buffer;
using buffer_testing::BufferTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class CommandsTest : public BufferTest {
 protected:
  // The order matters: a worker may still be calling the translation hook or speaking through the
  // fake core, so threads are joined before the hooks are cleared and the base class takes the
  // services down.
  void TearDown() override {
    bf::join_translation_threads();
    bf::testing::set_prompt(nullptr);
    bf::testing::set_online_translation(nullptr);
    BufferTest::TearDown();
  }
  // Appends a buffer and makes it the current one; buffers from earlier calls stay in the list, so
  // a test can switch focus by calling this again. Items and ids are kept parallel: {"one", "two"}
  // gets "id0" and "id1".
  std::shared_ptr<bf::buffer> focus(const std::string& name, std::vector<std::string> items) {
    auto b = std::make_shared<bf::buffer>(name);
    for (std::size_t i = 0; i < items.size(); ++i) {
      b->items.push_back(items[i]);
      b->item_ids.push_back("id" + std::to_string(i));
    }
    core::globals().buffers.push_back(b);
    core::globals().bufferpos = static_cast<std::int64_t>(core::globals().buffers.size()) - 1;
    return b;
  }
  // Scripts the user's answer to every later prompt until it is replaced. The translate choice is
  // set while the prompt runs, as part of the answer, and the titles are kept so that tests can
  // count the prompts.
  void reply(std::string text, bool translate = false) {
    bf::testing::set_prompt([this, text, translate](const std::string& title) {
      prompts_.push_back(title);
      core::globals().should_translate = translate;
      return text;
    });
  }
  std::vector<std::string> prompts_;
};

TEST_F(CommandsTest, CopyPutsTheFocusedItemOnTheClipboard) {
  auto b = focus("chat", {"one", "two"});
  b->pos = 1;
  bf::copy_buffer_item();
  // Neither an empty buffer nor one whose items have no ids may reach the clipboard, so "two"
  // stays the single copy.
  focus("empty", {});
  bf::copy_buffer_item();
  auto idless = focus("idless", {"x"});
  idless->item_ids.clear();
  bf::copy_buffer_item();
  EXPECT_THAT(core_.clipboard().copied(), ElementsAre("two"));
  EXPECT_THAT(core_.speech().texts(), IsEmpty());
}

// A translation that blocks until the test releases it.
class HeldTranslation {
 public:
  // The returned function holds a pointer to this object, so a test must release and join the
  // threads before the object goes out of scope.
  bf::online_translation_function function() {
    return [this](const std::string& source, const std::string& target,
                  const std::string& text) -> std::optional<std::string> {
      std::unique_lock lock(mutex_);
      asked_.push_back(source + ">" + target + ":" + text);
      // Waiting gives up the mutex, which lets asked() and release() run meanwhile. The flag
      // covers a release that comes before the wait, and it stays set, so later calls return at
      // once.
      released_.wait(lock, [this] { return open_; });
      return answer_;
    };
  }
  void release(std::optional<std::string> answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
    open_ = true;
    released_.notify_all();
  }
  std::vector<std::string> asked() {
    std::lock_guard lock(mutex_);
    return asked_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool open_ = false;
  std::optional<std::string> answer_;
  std::vector<std::string> asked_;
};

TEST_F(CommandsTest, TranslateReturnsAtOnceAndSpeaksLater) {
  HeldTranslation held;
  bf::testing::set_online_translation(held.function());
  focus("chat", {"bonjour"});
  core::globals().buffersourcelang = "french";
  core::globals().buffertargetlang = "english";
  bf::translate_buffer_item();
  // Settings changed after the command do not count: they were read when it ran.
  core::globals().buffertargetlang = "german";
  // This cannot race with the worker, which is held until release(). Were the translation done on
  // the calling thread, the test would hang in the command above.
  EXPECT_THAT(core_.speech().texts(), IsEmpty());
  held.release("hello");
  bf::join_translation_threads();
  EXPECT_THAT(held.asked(), ElementsAre("french>english:bonjour"));
  ASSERT_EQ(core_.speech().spoken().size(), 1u);
  EXPECT_EQ(core_.speech().spoken()[0].text, "hello");
  EXPECT_TRUE(core_.speech().spoken()[0].options.pretranslated);
}

// Two failures are told apart: no answer at all means no language was selected, while the error
// marker as an answer means the service failed.
TEST_F(CommandsTest, TranslateMarkers) {
  focus("chat", {"x"});
  for (auto answer :
       {std::optional<std::string>(),
        std::optional<std::string>(std::string(translation::TRANSLATE_SERVICE_ERROR))}) {
    bf::testing::set_online_translation(
        [answer](const std::string&, const std::string&, const std::string&) { return answer; });
    bf::translate_buffer_item();
    // Joining in each round keeps the spoken order fixed and ends the worker before the hook is
    // swapped.
    bf::join_translation_threads();
  }
  EXPECT_THAT(core_.speech().texts(), ElementsAre("No language selected for translation",
                                                  "Translation service unavailable, try again"));
}

TEST_F(CommandsTest, FinishedTranslationThreadsAreJoinedByTheNextCommand) {
  focus("chat", {"x"});
  bf::testing::set_online_translation(
      [](const std::string&, const std::string&, const std::string&) { return "y"; });
  bf::translate_buffer_item();
  // Every command joins the threads that have finished by then, so a long session does not
  // pile up threads until exit; only the newest may still run.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Each pass starts one more thread, so the count falls to 1 only when the command has joined all
  // the earlier ones. The deadline turns a leak into a failed expectation instead of an endless
  // loop.
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    bf::translate_buffer_item();
  } while (bf::testing::translation_threads_held() > 1 &&
           std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(bf::testing::translation_threads_held(), 1u);
}

TEST_F(CommandsTest, QuoteRoutingTable) {
  const struct {
    const char* buffer;
    const char* sent;
  } cases[] = {
      {"General_Chats", "n.send_reliable(0, hi. Quoted message: item, 1)"},
      {"map messages", "n.send_reliable(0, mapmessage hi. Quoted message: item, 0)"},
      {"group messages", "n.send_reliable(0, groupmessage hi. Quoted message: item, 0)"},
      {"community messages", "n.send_reliable(0, communitymessage hi. Quoted message: item, 0)"},
      {"team messages", "n.send_reliable(0, teammessage hi. Quoted message: item, 0)"},
      {"admin messages", "n.send_reliable(0, admchat hi. Quoted message: item, 0)"},
      {"all", "speak(You cannot quote messages in this buffer)"},
      {"general_chats", "speak(You cannot quote messages in this buffer)"},
  };
  reply("hi");
  for (const auto& c : cases) {
    // The fake core lives through the whole table, so each row must start with an empty record.
    core_.clear_calls();
    focus(c.buffer, {"item"});
    bf::quote();
    std::vector<std::string> calls;
    for (const auto& call : core_.calls()) {
      // rfind with position 0 matches only at the start of the string, so this is a prefix test;
      // other recorded calls are ignored.
      if (call.rfind("n.send_reliable", 0) == 0 || call.rfind("speak", 0) == 0)
        calls.push_back(call);
    }
    EXPECT_THAT(calls, ElementsAre(c.sent)) << c.buffer;
  }
  // Of the eight rows, the last two are refused before the user is asked for a reply, which leaves
  // six prompts. Buffer names are case-sensitive: "general_chats" is refused.
  EXPECT_EQ(prompts_.size(), 6u);
  EXPECT_EQ(prompts_[0], "enter reply");
}

TEST_F(CommandsTest, QuoteCancelledEmptyOrTranslated) {
  focus("empty", {});
  bf::quote();  // an empty buffer says nothing, even one that cannot be quoted
  focus("team messages", {"item"});
  reply("");
  bf::quote();
  reply("line one\nline two", true);
  core::globals().sendsourcelang = "english";
  core::globals().sendtargetlang = "";
  // An empty target language gives no answer, so the first translated quote is spoken as an error
  // and not sent; with "german" the text comes back in brackets.
  bf::testing::set_online_translation([](const std::string&, const std::string& target,
                                         const std::string& text) -> std::optional<std::string> {
    if (target.empty()) return std::nullopt;
    return "[" + text + "]";
  });
  bf::quote();
  core::globals().sendtargetlang = "german";
  bf::quote();
  std::vector<std::string> calls;
  for (const auto& call : core_.calls()) {
    if (call.rfind("n.send_reliable", 0) == 0 || call.rfind("speak", 0) == 0) calls.push_back(call);
  }
  // Four quotes leave two calls, as the empty buffer and the empty reply leave none. Only the
  // reply is translated, with its line break kept; the quoted item stays outside the brackets.
  // There is no join before this check, so quote() must have finished the translation when it
  // returns.
  EXPECT_THAT(
      calls,
      ElementsAre("speak(No language selected for translation)",
                  "n.send_reliable(0, teammessage [line one\nline two]. Quoted message: item, 0)"));
}

// A failure of the translation or the speech is dropped on the translation thread; a missing
// service is a fault of the set-up and is not: the thread, which has no caller, tells it on
// standard error. (A translated quote swallows it with every other failure.)
TEST_F(CommandsTest, AMissingServiceOnAWorkerThreadIsNotDropped) {
  focus("team messages", {"item"});
  bf::testing::set_online_translation(
      [](const std::string&, const std::string&, const std::string&) -> std::optional<std::string> {
        throw std::runtime_error("service down");
      });
  ::testing::internal::CaptureStderr();
  // The exception must end inside the worker: one that left the thread function would terminate
  // the whole test program.
  bf::translate_buffer_item();
  bf::join_translation_threads();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  bf::testing::set_online_translation(
      [](const std::string&, const std::string&, const std::string&) { return "hello"; });
  core::install_speech(nullptr);
  ::testing::internal::CaptureStderr();
  // Capturing starts before the command and is read after the join, because the worker may write
  // at any moment in between.
  bf::translate_buffer_item();
  bf::join_translation_threads();
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("no speech"));
}

// The marker is recognised even though this reply does not ask for translation: the user hears the
// service error.
TEST_F(CommandsTest, TypedMarkerIsNotSent) {
  focus("team messages", {"item"});
  reply(std::string(translation::TRANSLATE_SERVICE_ERROR));
  bf::quote();
  EXPECT_THAT(core_.speech().texts(), ElementsAre("Translation service unavailable, try again"));
}

}  // namespace
