#pragma once
// The whole game core as recording fakes. Making a FakeCore gives the test a fresh shared game
// state with every fake installed: speech, sound layer (with the shared pool p), network n,
// input events and window, a manual clock for timers, writeprefs, and the file service and
// language-file cipher over in-memory files. Everything lands in one ordered log, calls().
// Destroying it uninstalls the fakes and resets the state again.
//
//   core::testing::FakeCore core;
//   core.input().script({{.pressed = {core::K_DOWN}}, {.pressed = {core::K_RETURN}}});
//   ... run the code under test ...
//   EXPECT_THAT(core.calls(), ElementsAre("process_events()", "speak(Two)", ...));
//
// Only one FakeCore may exist at a time.

#include <memory>
#include <string>
#include <vector>

#include "core/testing/call_log.h"
#include "core/testing/fake_cipher.h"
#include "core/testing/fake_clipboard.h"
#include "core/testing/fake_controller.h"
#include "core/testing/fake_files.h"
#include "core/testing/fake_input.h"
#include "core/testing/fake_network.h"
#include "core/testing/fake_rotation.h"
#include "core/testing/fake_settings_store.h"
#include "core/testing/fake_sound.h"
#include "core/testing/fake_speech.h"
#include "core/testing/manual_clock.h"

namespace core::testing {

class FakeCore {
 public:
  FakeCore();
  ~FakeCore();
  FakeCore(const FakeCore&) = delete;
  FakeCore& operator=(const FakeCore&) = delete;

  std::vector<std::string> calls() const { return log_->entries(); }
  void clear_calls() { log_->clear(); }

  FakeSpeech& speech() { return *speech_; }
  FakeSoundLayer& sound() { return *sound_; }
  FakeSoundPool& pool() { return *pool_; }  // the shared pool p
  FakeListener& listener() { return sound_->fake_listener(); }
  FakeNetwork& network() { return *network_; }
  FakeInput& input() { return *input_; }
  ManualClock& clock() { return *clock_; }
  // A fake controller; stick of the shared state holds it only after attach_stick. The hat of
  // the input passes goes to it.
  FakeController& fake_stick() { return *stick_; }
  void attach_stick();

  int writeprefs_calls() const { return writeprefs_calls_; }

  // The in-memory files behind the file service and the cipher.
  FakeFiles& files() { return *files_; }
  FakeCipher& cipher() { return *cipher_; }
  // The settings store sd of the shared state.
  FakeSettingsStore& settings() { return *settings_; }
  FakeClipboard& clipboard() { return *clipboard_; }

  // Sets the core's media ducking operations on the shared state; each logs its call:
  // "begin_youtube_ducking()", "apply_youtube_ducking_if_needed()", "end_youtube_ducking()".
  void offer_ducking();

  // Positions and angles. get_ignore_ambience_at of the state answers false until a test sets
  // its own.
  FakeRotation& rotation() { return *rotation_; }

 private:
  std::shared_ptr<CallLog> log_;
  std::shared_ptr<ManualClock> clock_;
  std::shared_ptr<FakeSpeech> speech_;
  std::shared_ptr<FakeSoundLayer> sound_;
  std::shared_ptr<FakeSoundPool> pool_;
  std::shared_ptr<FakeNetwork> network_;
  std::shared_ptr<FakeController> stick_;
  std::shared_ptr<FakeInput> input_;
  int writeprefs_calls_ = 0;
  std::shared_ptr<FakeFiles> files_;
  std::shared_ptr<FakeCipher> cipher_;
  std::shared_ptr<FakeSettingsStore> settings_ = std::make_shared<FakeSettingsStore>(log_);
  std::shared_ptr<FakeClipboard> clipboard_;
  std::shared_ptr<FakeRotation> rotation_;
};

}  // namespace core::testing
