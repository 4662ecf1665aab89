// The prompt as a screen reader meets it: this program opens prompts one after another and the
// reader (screen_reader_probe.py) reads them through AT-SPI from outside, typing as a player would.
//
// Lines on stdout tell the reader what happened: "ready <title>" once the open prompt's edit
// control has the focus, "answer <text>" when a prompt returns. The reader writes "next" on
// stdin to end a prompt that has no key of its own to end it. Every wait has a budget; a stage
// that runs out of it, or a reader that goes away, ends the program with a failure.
#include <poll.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/time.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "common/testing/third_party_leaks.h"
#include "core/globals.h"
#include "core/testing/fake_core.h"
#include "input/dialog.h"
#include "input/prompt.h"

// What the toolkit's libraries keep for the life of the process is theirs, not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return common::testing::THIRD_PARTY_LEAKS; }

namespace {

// Far beyond what a loaded machine needs to show a prompt and let the reader type into it.
constexpr int STAGE_BUDGET_MS = 90'000;
constexpr int WATCH_PERIOD_MS = 20;

// A line the reader sends; kept whole across reads.
class StdinLines {
 public:
  // The next complete line, or an empty string when none is complete yet. Sets closed() at the
  // end of input.
  std::string next() {
    pollfd watched{STDIN_FILENO, POLLIN, 0};
    while (!closed_ && poll(&watched, 1, 0) > 0) {
      char chunk[256];
      const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
      if (got <= 0) {
        closed_ = true;
        break;
      }
      pending_.append(chunk, static_cast<std::size_t>(got));
    }
    const std::size_t end = pending_.find('\n');
    if (end == std::string::npos) return "";
    std::string line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    return line;
  }
  bool closed() const { return closed_; }

 private:
  std::string pending_;
  bool closed_ = false;
};

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Watches every loop the prompts run: tells the reader when a prompt is ready, hands it the
// reader's lines and ends a stage that overruns its budget.
class Watcher : public wxTimer {
 public:
  // A stage: the title the prompt shows, and what a line from the reader does to it.
  void begin(std::string title, std::function<void(const std::string&)> on_line) {
    title_ = std::move(title);
    on_line_ = std::move(on_line);
    announced_ = false;
    started_ = wxGetLocalTimeMillis();
  }
  bool failed() const { return failed_; }

  void Notify() override {
    wxTextCtrl* control = input::prompt_windows().text_ctrl;
    if (!announced_ && control != nullptr && control->HasFocus()) {
      announced_ = true;
      say("ready " + title_);
    }
    const std::string line = lines_.next();
    if (!line.empty() && on_line_) on_line_(line);
    if (lines_.closed()) {
      std::fprintf(stderr, "prompt app: the reader went away during \"%s\"\n", title_.c_str());
      abandon();
    } else if ((wxGetLocalTimeMillis() - started_).GetValue() > STAGE_BUDGET_MS) {
      std::fprintf(stderr, "prompt app: \"%s\" still open after %d ms\n", title_.c_str(),
                   STAGE_BUDGET_MS);
      abandon();
    }
  }

 private:
  void abandon() {
    if (failed_) return;
    failed_ = true;
    input::close_active_input();
    wxTheApp->ExitMainLoop();
  }

  StdinLines lines_;
  std::string title_;
  std::function<void(const std::string&)> on_line_;
  bool announced_ = false;
  bool failed_ = false;
  wxLongLong started_;
};

// One prompt through get_input, ended by the keys the reader types.
void ask(Watcher& watcher, const std::string& title) {
  watcher.begin(title, nullptr);
  const std::string answer = input::get_input(title);
  if (!watcher.failed()) say("answer " + answer);
}

// A prompt that ends without taking its edit control away, so the next prompt reuses the
// control. It stays open until the reader writes "next".
void open_and_leave(Watcher& watcher, const std::string& title) {
  auto prompt = std::make_unique<input::CustomTextInputDialog>(title, true);
  watcher.begin(title, [](const std::string& line) {
    if (line == "next") wxTheApp->ExitMainLoop();
  });
  input::prompt_windows().text_ctrl->SetFocus();
  wxTheApp->MainLoop();
}

}  // namespace

int main() {
  core::testing::FakeCore core;
  core::Globals& state = core::globals();
  state.ver = "1.0";
  // The game loop's steps run every millisecond while a prompt is open; nothing here needs
  // their record.
  state.netloop = [](bool) {};
  state.fallloop = [] {};
  state.fallingloop = [] {};

  input::ensure_wx_app();
  int status = EXIT_FAILURE;
  {
    Watcher watcher;
    watcher.Start(WATCH_PERIOD_MS, wxTIMER_CONTINUOUS);
    ask(watcher, "Enter your password");
    if (!watcher.failed()) ask(watcher, "Enter your name");
    if (!watcher.failed()) open_and_leave(watcher, "Enter your password");
    if (!watcher.failed()) ask(watcher, "Enter the new password");
    watcher.Stop();
    if (!watcher.failed()) status = EXIT_SUCCESS;
  }
  input::stop_caption_thread();
  input::end_wx_app();
  return status;
}
