/*
 * Builds one set of fake services, installs them where the core functions look for them, and fills
 * fresh globals with callbacks that log their calls. The fakes share one call log, so a test can
 * check the order of calls across services. The network, main sound pool and settings store are
 * reached through the globals instead of an install call. Destruction takes all of this down
 * again, so the object has to outlive the code that it serves.
 */
#include "core/testing/fake_core.h"

#include "core/cipher.h"
#include "core/clipboard.h"
#include "core/events.h"
#include "core/files.h"
#include "core/globals.h"
#include "core/rotation.h"
#include "core/sound.h"
#include "core/speech.h"
#include "core/testing/reset.h"
#include "core/timer.h"
#include "core/window.h"

namespace core::testing {
namespace {

// Once this has run, fake_core_test expects calls such as speak() to throw ServiceMissing.
void uninstall_services() {
  install_file_service(nullptr);
  install_cipher_service(nullptr);
  install_speech(nullptr);
  install_sound_layer(nullptr);
  install_input_events(nullptr);
  install_game_window(nullptr);
  install_clock(nullptr);
  install_clipboard(nullptr);
  install_rotation(nullptr);
}

}  // namespace

FakeCore::FakeCore()
    : log_(std::make_shared<CallLog>()),
      clock_(std::make_shared<ManualClock>()),
      speech_(std::make_shared<FakeSpeech>(log_)),
      sound_(std::make_shared<FakeSoundLayer>(log_)),
      pool_(sound_->make_pool("p")),
      network_(std::make_shared<FakeNetwork>(log_)),
      stick_(std::make_shared<FakeController>()),
      input_(std::make_shared<FakeInput>(log_, clock_, stick_)),
      files_(std::make_shared<FakeFiles>(log_)),
      cipher_(std::make_shared<FakeCipher>(files_)),
      clipboard_(std::make_shared<FakeClipboard>(log_)),
      rotation_(std::make_shared<FakeRotation>(log_)) {
  reset_globals();
  install_file_service(files_);
  install_cipher_service(cipher_);
  install_clock(clock_);
  install_speech(speech_);
  install_sound_layer(sound_);
  install_input_events(input_);
  // One object serves both input events and the window, so a scripted pass can change the two
  // together.
  install_game_window(input_);
  install_clipboard(clipboard_);

  Globals& state = globals();
  state.p = pool_;
  state.n = network_;
  // Captures this for the counter, so the callback must not outlive the object; the destructor
  // replaces the globals before the members go.
  state.writeprefs = [this] {
    ++writeprefs_calls_;
    log_->add("writeprefs()");
  };
  state.sd = settings_;
  // The game loop's steps, as an open prompt calls them.
  state.netloop = [log = log_](bool block) {
    log->add(std::string("netloop(") + format_flag(block) + ")");
  };
  state.fallloop = [log = log_] { log->add("fallloop()"); };
  state.fallingloop = [log = log_] { log->add("fallingloop()"); };
  state.mouse_update = [log = log_] { log->add("mouse_update()"); };
  install_rotation(rotation_);
  state.get_ignore_ambience_at = [](double, double, double) { return false; };
}

FakeCore::~FakeCore() {
  // The state goes first: objects in it may still call the services while they are destroyed.
  reset_globals();
  uninstall_services();
}

// Input passes write to the stick from the start; this only makes it visible to code that reads
// the globals.
void FakeCore::attach_stick() { globals().stick = stick_; }

void FakeCore::offer_ducking() {
  Globals& state = globals();
  state.begin_youtube_ducking = [log = log_] { log->add("begin_youtube_ducking()"); };
  state.apply_youtube_ducking_if_needed = [log = log_] {
    log->add("apply_youtube_ducking_if_needed()");
  };
  state.end_youtube_ducking = [log = log_] { log->add("end_youtube_ducking()"); };
}

}  // namespace core::testing
