#include "caption_thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "common/absorb.h"
#include "core/globals.h"
#include "core/window.h"
#include "input/prompt.h"

namespace input {
namespace {

constexpr std::chrono::milliseconds POLL_INTERVAL{5};

class CaptionThreads {
 public:
  // At process end the shared state may be gone already, so only the own flag is used.
  void quit() {
    quit_ = true;
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void stop() {
    {
      std::lock_guard lock(mutex_);
      core::globals().shouldsetcaption = false;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void start(std::string caption) {
    stop();
    {
      std::lock_guard lock(mutex_);
      caption_ = std::move(caption);
      core::globals().shouldsetcaption = true;
    }
    ++alive_;
    thread_ = std::thread([this] {
      control_window_title();
      --alive_;
    });
  }

  void poll() {
    std::unique_lock lock(mutex_);
    core::Globals& state = core::globals();
    while (true) {
      if (!state.shouldsetcaption || quit_) return;
      wake_.wait_for(lock, POLL_INTERVAL, [&] { return !state.shouldsetcaption || quit_; });
      if (!state.shouldsetcaption || quit_) return;
      lock.unlock();
      const bool active = core::is_game_window_active();
      lock.lock();
      if (state.shouldsetcaption && !quit_ && !active) {
        state.captiontoset.set(caption_.empty() ? "Tarnwick " + state.ver : caption_);
        state.shouldsetcaption = false;
        return;
      }
    }
  }

  int alive() const { return alive_; }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
  std::string caption_;
  std::atomic<bool> quit_{false};
  std::atomic<int> alive_{0};
};

// Never destroyed: the module's exit hook stops the thread at process end, which may come after
// static destruction has begun. Whichever comes first, that hook or the end of static storage,
// ends the thread; the other finds none.
CaptionThreads& caption_threads() {
  static CaptionThreads* const threads = new CaptionThreads;
  static const struct QuitAtExit {
    ~QuitAtExit() { threads->quit(); }
  } quit_at_exit;
  return *threads;
}

}  // namespace

void control_window_title() {
  // The thread's top: a failure is told on standard error and the caption is not queued.
  common::run_thread_body("the prompt's caption thread", [] { caption_threads().poll(); });
}

void stop_caption_thread() { caption_threads().stop(); }

int caption_threads_alive() { return caption_threads().alive(); }

namespace detail {

void stop_caption_polling() { caption_threads().stop(); }

void start_caption_thread(const char* caption_prefix) {
  caption_threads().start(caption_prefix + core::globals().ver);
}

}  // namespace detail
}  // namespace input
