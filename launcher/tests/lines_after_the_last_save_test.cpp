// The real `tarnwick` program with the stand-in core, ended with SIGKILL while chat lines keep
// coming after the last snapshot: at the next start every line whose add returned is read back,
// up through the live list and every older page, exactly once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "installed_game.h"

namespace startup_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr std::string_view ADDED = "[core] added Chat line ";
constexpr std::string_view READ = "Chat line ";

// The numbers of the whole lines that start with `prefix`, in order.
std::vector<long> numbered_lines(const std::string& output, std::string_view prefix) {
  std::vector<long> numbers;
  std::size_t begin = 0;
  for (std::size_t end; (end = output.find('\n', begin)) != std::string::npos;) {
    const std::string_view line(output.data() + begin, end - begin);
    if (line.starts_with(prefix))
      numbers.push_back(std::stol(std::string(line.substr(prefix.size()))));
    begin = end + 1;
  }
  return numbers;
}

// The numbers separated by blanks, for a message that shows the whole order.
std::string listed(const std::vector<long>& numbers) {
  std::string text;
  for (const long number : numbers) text += (text.empty() ? "" : " ") + std::to_string(number);
  return text;
}

class LinesAfterTheLastSave : public InstalledGame {
 protected:
  // Runs the program on `keys` and ends it with SIGKILL once it acknowledged `acknowledged`
  // chat lines; the output up to its end.
  ProgramRun run_and_kill(const std::string& keys, std::size_t acknowledged) const {
    return run_watched(keys, [acknowledged](const std::string& output) {
      return numbered_lines(output, ADDED).size() >= acknowledged;
    });
  }

  // Reads the chat buffer from its newest line up to the oldest, through every page: the
  // numbers of the lines read, in order. One Up per line, one per page and a few more; Ups past
  // the top only repeat "No older messages".
  std::vector<long> read_chat_back(long lines) const {
    std::string keys = "wait Down Return Right End";
    for (long up = 0; up < lines + lines / 100 + 12; ++up) keys += " Up";
    const ProgramRun next = run(keys);
    EXPECT_EQ(next.status, 0) << next.output;
    EXPECT_THAT(next.output, HasSubstr("No older messages"));
    return numbered_lines(next.output, READ);
  }
};

TEST_F(LinesAfterTheLastSave, AreReadBackOnceAfterTheProgramWasKilled) {
  // Five lines, saved in the snapshot at a normal end.
  const ProgramRun first = run("wait chat:1-5");
  ASSERT_EQ(first.status, 0) << first.output;
  ASSERT_TRUE(fs::exists(folder() / "data" / "buffers3.dat")) << first.output;

  // Lines keep coming, well within the snapshot's 15 s throttle, until the program is killed.
  const ProgramRun killed = run_and_kill("wait chat:6-1000000", 60);
  ASSERT_EQ(killed.status, 128 + SIGKILL) << killed.output;
  const std::vector<long> added = numbered_lines(killed.output, ADDED);
  ASSERT_GE(added.size(), 60u) << killed.output;
  const long last_added = added.back();

  std::map<long, int> times_read;
  for (const long line : read_chat_back(last_added)) ++times_read[line];
  // Every acknowledged line once; a line whose add the kill cut short at most once.
  std::map<long, int> wrong;
  for (long line = 1; line <= last_added; ++line) {
    if (times_read[line] != 1) wrong[line] = times_read[line];
  }
  for (const auto& [line, times] : times_read) {
    if (times > 1) wrong[line] = times;
  }
  EXPECT_THAT(wrong, IsEmpty()) << "lines read other than once (line, times), of " << last_added;
}

// Drives a run to a failed archive append, acting on the program's files as its output shows it
// getting there; its key script holds on an "await:" until the file that lets it go on is there.
// Lines 1 to 5; line 6, the first add after the save throttle, starts a save while folders stand
// where the record files of the chat buffer and of "all" (which takes every line too) were, as a
// file another program holds or a full disk makes an append fail; once the snapshot is written,
// lines 7 to 56 are archived; the program is killed 2 s later, long before its next save.
class FailedAppend {
 public:
  static constexpr const char* KEYS =
      "wait chat:1-5 await:failing_append chat:6-6 await:saved chat:7-56 await:killed";
  static constexpr long LAST = 56;

  explicit FailedAppend(const fs::path& data)
      : data_(data),
        snapshot_(data / "buffers3.dat"),
        records_{data / "buffer_archive" / "General_Chats.jsonl",
                 data / "buffer_archive" / "all.jsonl"} {}

  // Shown the output so far: true once the program is to be killed.
  bool operator()(const std::string& output) {
    const std::size_t acknowledged = numbered_lines(output, ADDED).size();
    const Clock::time_point now = Clock::now();
    switch (stage_) {
      case Stage::first_lines:
        // The buffer module loaded before the first add, and its save throttle with it.
        if (acknowledged == 0) return false;
        since_ = now;
        return next(Stage::throttle);
      case Stage::throttle:
        if (acknowledged < 5 || now - since_ < std::chrono::seconds(16)) return false;
        saved_before_line_6 = fs::exists(snapshot_);
        return !make_appends_fail() || next(Stage::failing_append, "failing_append");
      case Stage::failing_append:
        if (acknowledged < 6) return false;
        return !put_records_back() || next(Stage::save);
      case Stage::save: {
        // Written whole under its name: once there, it holds line 6.
        if (!fs::exists(snapshot_)) return false;
        std::error_code error;
        saved_at = fs::last_write_time(snapshot_, error);
        return !ok(error, "the snapshot's time") || next(Stage::later_lines, "saved");
      }
      case Stage::later_lines:
        if (acknowledged < static_cast<std::size_t>(LAST)) return false;
        since_ = now;
        return next(Stage::kill);
      case Stage::kill:
        return now - since_ >= std::chrono::seconds(2);
    }
    return true;
  }

  bool played_through() const { return stage_ == Stage::kill; }

  std::string trouble;  // what could not be done to the files
  bool saved_before_line_6 = false;
  fs::file_time_type saved_at{};

 private:
  using Clock = std::chrono::steady_clock;
  enum class Stage { first_lines, throttle, failing_append, save, later_lines, kill };

  // Moves on to `stage`, making the file the script awaits for it, if any; false to go on.
  bool next(Stage stage, const char* go_on = nullptr) {
    stage_ = stage;
    if (go_on != nullptr && !std::ofstream(data_ / go_on)) {
      trouble += std::string("cannot make ") + go_on + "\n";
      return true;
    }
    return false;
  }

  bool ok(std::error_code error, const std::string& what) {
    if (error) trouble += what + ": " + error.message() + "\n";
    return !error;
  }

  bool make_appends_fail() {
    std::error_code error;
    for (const fs::path& file : records_) {
      fs::rename(file, fs::path(file) += ".aside", error);
      if (!ok(error, "moving " + file.string() + " aside")) return false;
      fs::create_directory(file, error);
      if (!ok(error, "a folder for " + file.string())) return false;
    }
    return true;
  }

  bool put_records_back() {
    std::error_code error;
    for (const fs::path& file : records_) {
      fs::remove(file, error);
      if (!ok(error, "removing the folder " + file.string())) return false;
      fs::rename(fs::path(file) += ".aside", file, error);
      if (!ok(error, "putting " + file.string() + " back")) return false;
    }
    return true;
  }

  fs::path data_;
  fs::path snapshot_;
  std::vector<fs::path> records_;
  Stage stage_ = Stage::first_lines;
  Clock::time_point since_{};
};

// A line whose archive append failed stays in memory and goes into the snapshot its add
// started; the lines after it reach only the archive before the program is killed. At the next
// start every acknowledged line is read back once, newest first.
TEST_F(LinesAfterTheLastSave, AreReadBackOnceInOrderAfterAnArchiveAppendFailed) {
  FailedAppend play(folder() / "data");
  const ProgramRun killed = run_watched(FailedAppend::KEYS, std::ref(play));
  ASSERT_THAT(play.trouble, IsEmpty()) << killed.output;
  ASSERT_TRUE(play.played_through()) << killed.output;
  ASSERT_EQ(killed.status, 128 + SIGKILL) << killed.output;
  ASSERT_FALSE(play.saved_before_line_6) << "line 6 did not start the first save";
  std::vector<long> oldest_first(FailedAppend::LAST);
  std::iota(oldest_first.begin(), oldest_first.end(), 1);
  ASSERT_EQ(numbered_lines(killed.output, ADDED), oldest_first) << killed.output;
  // No save after line 6's: lines 7 on are in the archive only.
  ASSERT_EQ(fs::last_write_time(folder() / "data" / "buffers3.dat"), play.saved_at);

  const std::vector<long> read = read_chat_back(FailedAppend::LAST);
  std::map<long, int> times_read;
  for (const long line : read) ++times_read[line];
  std::string never_read;
  std::string read_more_than_once;
  for (long line = 1; line <= FailedAppend::LAST; ++line) {
    if (times_read[line] == 0) never_read += " " + std::to_string(line);
    if (times_read[line] > 1) read_more_than_once += " " + std::to_string(line);
  }
  const std::vector<long> newest_first(oldest_first.rbegin(), oldest_first.rend());
  EXPECT_EQ(listed(read), listed(newest_first))
      << "never read:" << never_read << "; read more than once:" << read_more_than_once;
}

}  // namespace
}  // namespace startup_test
