#include "prompt_test_support.h"

#include <wx/frame.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "common/utf8.h"
#include "core/globals.h"

namespace input_test {
namespace {

// A loop that should end within a few ticks gets this long from its first tick before the
// watchdog closes it (a loaded machine builds the controls slowly, so the clock starts there).
constexpr int WATCHDOG_MS = 30'000;
// If even the watchdog cannot end the loop (timers stopped firing), the process ends here.
constexpr std::chrono::seconds HARD_LIMIT{300};

// Ends the process when a prompt's loop outlives every budget, so CI reports it at once.
class HardLimit {
 public:
  HardLimit()
      : thread_([this] {
          std::unique_lock lock(mutex_);
          if (!done_cv_.wait_for(lock, HARD_LIMIT, [this] { return done_; })) {
            std::fprintf(stderr, "a prompt's loop ran past %lld s; ending the test process\n",
                         static_cast<long long>(HARD_LIMIT.count()));
            std::abort();
          }
        }) {}
  ~HardLimit() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::thread thread_;
};

wxKeyEvent make_key_event(wxEventType type, int key_code, int modifiers) {
  wxKeyEvent event(type);
  event.m_keyCode = key_code;
  event.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
  event.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
  event.SetAltDown((modifiers & wxMOD_ALT) != 0);
  return event;
}

bool deliver(wxKeyEvent& event, wxTextCtrl* target = PromptTest::control()) {
  if (target == nullptr) {
    ADD_FAILURE() << "no edit control to deliver the key to";
    return false;
  }
  event.SetEventObject(target);
  event.SetId(target->GetId());
  // ProcessEvent answers true when a handler took the event without passing it on.
  return !target->GetEventHandler()->ProcessEvent(event);
}

}  // namespace

PromptTest::PromptTest() : platform(std::make_shared<input::testing::RecordingPlatform>()) {
  input::install_prompt_platform(platform);
  // The highest number of each range, so the sound names are known.
  input::set_random_source([](int, int high) { return high; });
  core::Globals& state = core::globals();
  state.ver = "1.0";
  state.keytheme = 1;
  state.charrepeat = 1;
  // The fast tick's last step before ducking drives the test's actions.
  state.fallingloop = [this, logged = state.fallingloop] {
    logged();
    ++ticks_;
    if (watchdog_ != nullptr && !watchdog_->IsRunning() && !watchdog_started_) {
      watchdog_started_ = true;
      watchdog_->StartOnce(WATCHDOG_MS);
    }
    if (!actions_.empty() && actions_.front().condition()) {
      PendingAction due = std::move(actions_.front());
      actions_.erase(actions_.begin());
      due.action();
    }
  };
}

PromptTest::~PromptTest() {
  // The caption thread reads the shared state that the fake core is about to replace.
  input::stop_caption_thread();
  actions_.clear();
  input::PromptWindows& windows = input::prompt_windows();
  windows.active_input_dialog = nullptr;
  if (wxTextCtrl* leftover = windows.text_ctrl) delete leftover;
  if (wxStaticText* leftover = windows.label) delete leftover;
  // The hidden frame takes the version label with it; the next test starts from nothing.
  if (wxFrame* frame = windows.tempframe) delete frame;
  if (wxTheApp != nullptr) wxTheApp->ProcessIdle();
  input::install_prompt_platform(nullptr);
  input::set_random_source({});
}

bool PromptTest::key_down_to(wxTextCtrl* target, int key_code, int modifiers) {
  wxKeyEvent event = make_key_event(wxEVT_KEY_DOWN, key_code, modifiers);
  return deliver(event, target);
}

wxTextCtrl* PromptTest::control() { return input::prompt_windows().text_ctrl; }

bool PromptTest::key_down(int key_code, int modifiers) {
  wxKeyEvent event = make_key_event(wxEVT_KEY_DOWN, key_code, modifiers);
  return deliver(event);
}

bool PromptTest::character(char32_t code_point) {
  wxKeyEvent event =
      make_key_event(wxEVT_CHAR, code_point < 0x80 ? int(code_point) : WXK_NONE, wxMOD_NONE);
  event.m_uniChar = static_cast<wxChar>(code_point);
  return deliver(event);
}

void PromptTest::type(const std::u32string& text) {
  for (char32_t c : text) {
    const int key_code = c == U' ' ? WXK_SPACE : (c < 0x80 ? int(c) : WXK_NONE);
    if (!key_down(key_code)) continue;
    if (character(c) && control() != nullptr) {
      control()->WriteText(wxString::FromUTF8(common::to_utf8(c)));
    }
  }
}

void PromptTest::when(std::function<bool()> condition, std::function<void()> action) {
  actions_.push_back({std::move(condition), std::move(action)});
}

void PromptTest::at_tick(int tick, std::function<void()> action) {
  when([this, tick] { return ticks_ >= tick; }, std::move(action));
}

std::string PromptTest::run_prompt(const std::string& title, const std::string& default_text,
                                   bool timerr) {
  HardLimit hard_limit;
  OneShot watchdog([] {
    ADD_FAILURE() << "the prompt was still open " << WATCHDOG_MS << " ms after its first tick";
    input::close_active_input();
    if (wxTheApp != nullptr) wxTheApp->ExitMainLoop();
  });
  watchdog_ = &watchdog;
  watchdog_started_ = false;
  struct Forget {
    OneShot*& watchdog;
    ~Forget() { watchdog = nullptr; }
  } forget{watchdog_};
  return input::get_input(title, default_text, timerr, true);
}

std::vector<std::string> PromptTest::calls_besides_loop() const {
  std::vector<std::string> calls = core.calls();
  std::erase_if(calls, [](const std::string& call) {
    return call == "netloop(false)" || call == "fallloop()" || call == "fallingloop()";
  });
  return calls;
}

}  // namespace input_test
