// The real `tarnwick` program with the stand-in core: run as a child process from a game folder
// of its own, whose lib/ holds links to the built modules so a test can take one away.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include "bramblet/archive.h"
#include "installed_game.h"

namespace startup_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// timeout's statuses for a program it had to end: asked to (SDL turns the request into a quit
// event that only a pumping game sees), then killed.
constexpr int TIMED_OUT = 124;
constexpr int KILLED_AFTER_TIME_OUT = 128 + 9;

using Program = InstalledGame;

TEST_F(Program, RunsTheCoreAndAsksForOverridesTwiceAfterANormalReturn) {
  const ProgramRun result = run("wait");
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_THAT(result.output, HasSubstr("Welcome to Tarnwick."));
  // Once directly after main returned, once more from the exit-hook registry.
  EXPECT_THAT(result.output, HasSubstr("Goodbye.\n[core] has_pending_overrides\n"
                                       "[core] has_pending_overrides\n"));
}

TEST_F(Program, PlaysThroughTheModulesFromTheMainMenu) {
  // Chat through the prompt, read it back from the buffers, use the inventory, quit.
  const ProgramRun result =
      run("wait Return type:hello wait Down Return Left Right Home Escape Down Return Right Escape "
          "Down Return");
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_THAT(result.output, HasSubstr("Main menu\nWrite a chat message\n"));
  EXPECT_THAT(result.output, HasSubstr("You: hello\n"));
  EXPECT_THAT(result.output, HasSubstr("General_Chats. 1\nYou: hello. Just now.\n"));
  EXPECT_THAT(result.output, HasSubstr("9mm ammo: 40."));
  EXPECT_THAT(result.output, HasSubstr("Quit\nGoodbye.\n"));
  // The world: two ambience sources and two moving sounds, started once each.
  for (const char* sound : {"river.ogg", "fire.ogg", "motor_bus.ogg", "bird.ogg"}) {
    EXPECT_THAT(result.output, HasSubstr(std::string("[core] plays ") + sound + "\n"));
  }
  EXPECT_TRUE(fs::exists(folder() / "data" / "buffers3.dat"));
}

TEST_F(Program, MessagesOfOneSessionAreReadAtTheNextStart) {
  ASSERT_EQ(run("wait Return type:first wait Down Return Escape Down Down Down Return").status, 0);
  const ProgramRun second = run("wait Down Return Left Right Home Escape Down Down Return");
  EXPECT_EQ(second.status, 0) << second.output;
  EXPECT_THAT(second.output, HasSubstr("General_Chats. 1\nYou: first."));
}

// However the game ends, start-up's hook runs, then the buffers' hook saves what was written.
TEST_F(Program, ExitHooksRunAfterANormalReturnAnExitAndAnError) {
  struct Case {
    const char* ending;
    bool fails;
    const char* overrides_asked;
  };
  const Case cases[] = {
      {"Escape Down Down Down Return", false,
       "Goodbye.\n[core] has_pending_overrides\n[core] has_pending_overrides\n"},
      {"exit", true, "[core] has_pending_overrides\n"},
      {"throw", true, "[core] has_pending_overrides\n"},
      {"throw-other", true, "[core] has_pending_overrides\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    fs::remove_all(folder() / "data");
    const ProgramRun result = run(std::string("wait Return type:saved wait ") + c.ending);
    EXPECT_EQ(result.status != 0, c.fails) << result.output;
    EXPECT_THAT(result.output, HasSubstr(c.overrides_asked));
    EXPECT_THAT(result.output, Not(HasSubstr("[core] has_pending_overrides\n[core] "
                                             "has_pending_overrides\n[core] has_pending")));
    EXPECT_THAT(common::testing::read_file(folder() / "data" / "buffers3.dat"),
                HasSubstr("You: saved"));
  }
}

// Every step is taken by the game or the open prompt, or reported: whatever a script holds, the
// game ends, and a step nobody takes fails the run with the reason.
TEST_F(Program, EveryKeyScriptEndsTheGame) {
  struct Case {
    const char* keys;
    bool fails;
    const char* said;
  };
  const Case cases[] = {
      {"wait Return wait", false, "Goodbye.\n"},
      {"wait Return Escape", false, "Goodbye.\n"},
      {"wait Return Return", false, "Goodbye.\n"},
      {"wait Return throw", true, "tarnwick: the key script ended the game with an error\n"},
      {"wait Return throw-other", true,
       "tarnwick: the game ended with an error of an unknown kind"},
      {"type:nobody", true, "step 1 \"type:nobody\" was not taken in 100 turns (no prompt"},
      {"wait Return Down", true, "step 3 \"Down\" was not taken in 100 turns (a prompt was open"},
      {"wait Retrun", false, "step \"Retrun\" is no key name"},
      {"wait await:", false, "step \"await:\" names no file"},
      {"wait await:../data", false, "step \"await:../data\" names no file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const ProgramRun result = run(c.keys);
    EXPECT_EQ(result.status != 0, c.fails) << result.output;
    EXPECT_NE(result.status, TIMED_OUT) << result.output;
    EXPECT_NE(result.status, KILLED_AFTER_TIME_OUT) << result.output;
    EXPECT_THAT(result.output, HasSubstr(c.said));
  }
}

// The script goes on only once the test made the file: while it is missing, the script stays on
// the step and presses nothing.
TEST_F(Program, AnAwaitHoldsTheScriptUntilItsFileIsThere) {
  const fs::path go = folder() / "data" / "go";
  std::optional<std::chrono::steady_clock::time_point> first_line_at;
  bool went_on_early = false;
  const ProgramRun result =
      run_watched("wait chat:1-1 await:go chat:2-2", [&](const std::string& output) {
        if (fs::exists(go) || output.find("[core] added Chat line 1\n") == std::string::npos) {
          return false;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!first_line_at) first_line_at = now;
        went_on_early |= output.find("[core] added Chat line 2\n") != std::string::npos;
        if (now - *first_line_at >= std::chrono::seconds(1)) write(go, "");
        return false;
      });
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_FALSE(went_on_early) << result.output;
  EXPECT_THAT(result.output, HasSubstr("[core] added Chat line 2\n"));
}

// The prompt's toolkit too, though the input module loads it only when a prompt first opens.
TEST_F(Program, AMissingModuleEndsStartUpBeforeTheCoreRuns) {
  const struct {
    const char* case_name;
    const char* library;
    std::function<void(const fs::path&)> take_away;
    const char* said;
  } cases[] = {
      {"module removed", "libjoystick.so", [](const fs::path& library) { fs::remove(library); },
       "cannot load module 'joystick'"},
      {"toolkit removed", "libinput_toolkit.so",
       [](const fs::path& library) { fs::remove(library); }, "cannot load module 'input_toolkit'"},
      {"toolkit's link dangling", "libinput_toolkit.so",
       [](const fs::path& library) {
         fs::remove(library);
         fs::create_symlink(library.parent_path() / "gone" / library.filename(), library);
       },
       "cannot load module 'input_toolkit'"},
      {"a folder in the toolkit's place", "libinput_toolkit.so",
       [](const fs::path& library) {
         fs::remove(library);
         fs::create_directory(library);
       },
       "cannot load module 'input_toolkit'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.case_name);
    const fs::path library = game() / "lib" / c.library;
    const fs::path built = fs::read_symlink(library);
    c.take_away(library);
    const ProgramRun result = run("wait");
    EXPECT_NE(result.status, 0);
    EXPECT_THAT(result.output, HasSubstr(c.said));
    EXPECT_THAT(result.output, Not(HasSubstr("Welcome to Tarnwick.")));
    fs::remove(library);
    fs::create_symlink(built, library);
  }
}

TEST_F(Program, AClientWithoutAudioStreamsStillRuns) {
  fs::remove(game() / "lib" / "libaudio_streams.so");
  const ProgramRun result = run("wait");
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_THAT(result.output, HasSubstr("Welcome to Tarnwick."));
}

TEST_F(Program, OverridesPackedAtExitAreSwappedInAtTheNextStart) {
  write(game() / "bin" / "overrides" / "step.ogg", "new step");
  ASSERT_EQ(run("wait").status, 0);
  EXPECT_TRUE(fs::exists(game() / "bin" / "sounds1.dat"));
  EXPECT_FALSE(fs::exists(game() / "bin" / "overrides" / "step.ogg"));

  ASSERT_EQ(run("wait").status, 0);
  EXPECT_FALSE(fs::exists(game() / "bin" / "sounds1.dat"));
  std::unique_ptr<bramblet::bramblet> archive = bramblet::make_bramblet();
  archive->open(game() / "bin" / "sounds.dat");
  EXPECT_EQ(archive->get_file("step.ogg")->getvalue(), "new step");
}

}  // namespace
}  // namespace startup_test
