#pragma once
// A sound layer that plays nothing and records every call under the object's name:
// "sound() -> sound#1", "sound#1.load(menu.ogg)", "sound#1.play_looped()",
// "sound#1.volume = -10", "sound#1.player.stationary = true", "sound#1.fade(false)",
// "SoundPool(25) -> pool#1", "p.play_stationary(menumove2.ogg, false)",
// "listener._set_gain(1e-08)", "bnext.set_3dposition(-10, 10, 0)", "bnext.pan = -100",
// "bnext.pitch = 0", "bnext.player.alhrtf = true", "bnext.player.rolloff = 0.1".
//
// Sound objects follow the states of a real one: stopped, playing, paused (pause(); paused()
// reads true until the next play), stopped by itself (the test calls
// fake_player()->set_playing(false)) and closed; a call on a closed sound or a second close
// fails the test. The pools track their positional sounds (see the 3-D section of
// FakeSoundPool): "p.play_3d(river.ogg, 0, 0, 0, 1, 2, 3, 0.5, true, false, true) -> 1",
// "p.pause_sound(1)", "p.destroy_sound(1)"; the object behind a pool sound is named "p#1".

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/sound.h"
#include "core/testing/call_log.h"

namespace core::testing {

class FakeSoundPlayer : public SoundPlayer {
 public:
  FakeSoundPlayer(std::shared_ptr<CallLog> log, std::string owner)
      : log_(std::move(log)), owner_(std::move(owner)) {}

  bool playing() override { return playing_; }
  bool stationary() const override { return stationary_; }
  void set_stationary(bool stationary) override;
  void set_alhrtf(bool on) override;
  void set_rolloff(double factor) override;

  // The test ends (or starts) the playing, as a sound reaching its end would.
  void set_playing(bool playing) { playing_ = playing; }

 private:
  std::shared_ptr<CallLog> log_;
  std::string owner_;
  bool playing_ = false;
  bool stationary_ = false;
};

class FakeSound : public SoundObject {
 public:
  FakeSound(std::shared_ptr<CallLog> log, std::string name,
            std::shared_ptr<const std::set<std::string>> refused_files);

  void load(const std::string& file) override;
  void play() override;
  void play_looped() override;
  void stop() override;
  void fade(bool block) override;
  double volume() const override { return volume_; }
  void set_volume(double volume) override;
  SoundPlayer* player() override { return player_.get(); }
  void set_3dposition(double x, double y, double z) override;
  void set_pan(double pan) override;
  void set_pitch(double pitch) override;
  void pause() override;
  bool paused() override;
  void close() override;

  const std::string& name() const { return name_; }
  bool closed() const { return closed_; }
  const std::string& loaded_file() const { return loaded_file_; }
  bool looping() const { return looping_; }
  FakeSoundPlayer* fake_player() { return player_.get(); }
  // The next fades raise an error, as a failing sound engine would.
  void fail_fade(bool fail) { fail_fade_ = fail; }
  // The next call of the named operation ("load", "set_volume", "play_looped", "pause",
  // "paused", "close") raises an error after it is logged.
  void fail_next(const std::string& operation) { failing_.insert(operation); }

 private:
  std::shared_ptr<CallLog> log_;
  std::string name_;
  std::shared_ptr<const std::set<std::string>> refused_files_;
  std::unique_ptr<FakeSoundPlayer> player_;
  std::string loaded_file_;
  double volume_ = 0.0;
  bool looping_ = false;
  bool fail_fade_ = false;
  bool paused_ = false;
  bool closed_ = false;
  std::set<std::string> failing_;

  // Fails the test when the sound was closed before.
  void expect_open(const char* operation) const;
  void raise_if_scripted(const char* operation);
};

class FakeSoundPool : public SoundPoolObject {
 public:
  FakeSoundPool(std::shared_ptr<CallLog> log, std::string name, int size)
      : log_(std::move(log)), name_(std::move(name)), size_(size) {}

  void play_stationary(const std::string& file, bool looping) override;

  const std::string& name() const { return name_; }
  int size() const { return size_; }
  std::vector<std::string> played() const { return played_; }

  // Positional sounds. Handles count up from 1 and are never handed out twice. Destroying a
  // handle twice, or one the pool never handed out, fails the test, and so does any other call
  // with a handle that is not live (NO_SOUND included); destroy_sound(NO_SOUND) is harmless.
  PoolSound play_3d(const std::string& file, double listener_x, double listener_y,
                    double listener_z, double x, double y, double z, double theta, bool flag1,
                    bool flag2, bool flag3) override;
  PoolSound play_extended_3d(const std::string& file, double listener_x, double listener_y,
                             double listener_z, double x, double y, double z, double theta,
                             double v9, double v10, double v11, double v12, double v13, double v14,
                             bool flag15, double v16, double v17, double v18, double pitch,
                             bool flag20, bool flag21) override;
  void update_sound_3d(PoolSound sound, double x, double y, double z) override;
  void update_sound_range_3d(PoolSound sound, double range1, double range2, double range3,
                             double range4, double range5, double range6, double theta) override;
  void update_sound_start_values(PoolSound sound, double value1, double value2,
                                 double pitch) override;
  void pause_sound(PoolSound sound) override;
  void resume_sound(PoolSound sound) override;
  void destroy_sound(PoolSound sound) override;
  SoundObject* handle(PoolSound sound) override;

  // Scripts: starts answer NO_SOUND; the next call of the named operation ("play_3d",
  // "pause_sound", ...) raises an error after it is logged; new sounds come without an object
  // behind them; a hook runs at the start of every positional call with the operation's name
  // (a test advances its clock there to make a call slow).
  void answer_no_sound(bool no_sound) { answer_no_sound_ = no_sound; }
  void fail_next(const std::string& operation) { failing_.insert(operation); }
  void start_without_handle(bool without) { without_handle_ = without; }
  void on_call(std::function<void(std::string_view operation)> hook) { hook_ = std::move(hook); }

  // What the pool holds: the live handles in start order, and whether one is paused.
  std::vector<PoolSound> live_sounds() const;
  bool is_live(PoolSound sound) const { return live_.count(sound) > 0; }
  bool is_paused(PoolSound sound) const;
  // The file a live sound plays; empty for another handle.
  std::string file_of(PoolSound sound) const;
  FakeSound* fake_handle(PoolSound sound);

 private:
  struct LiveSound {
    std::string file;
    bool paused = false;
    std::shared_ptr<FakeSound> object;
  };

  PoolSound start(const std::string& file, std::string entry);
  // Logs the call, runs the hook, raises a scripted failure.
  void enter(const char* operation, const std::string& entry);
  // Fails the test unless the handle is live.
  LiveSound* expect_live(const char* operation, PoolSound sound);

  std::shared_ptr<CallLog> log_;
  std::string name_;
  int size_;
  std::vector<std::string> played_;
  std::map<PoolSound, LiveSound> live_;
  std::set<PoolSound> destroyed_;
  PoolSound next_handle_ = 1;
  bool answer_no_sound_ = false;
  bool without_handle_ = false;
  std::set<std::string> failing_;
  std::function<void(std::string_view)> hook_;
};

class FakeListener : public Listener {
 public:
  explicit FakeListener(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}

  void _set_gain(double gain) override;
  double gain() const { return gain_; }

 private:
  std::shared_ptr<CallLog> log_;
  double gain_ = 1.0;
};

class FakeSoundLayer : public SoundLayer {
 public:
  explicit FakeSoundLayer(std::shared_ptr<CallLog> log);

  std::shared_ptr<SoundObject> sound() override;
  std::shared_ptr<SoundObject> Sound() override;
  std::shared_ptr<SoundPoolObject> SoundPool(int size) override;
  std::shared_ptr<Listener> listener() override { return listener_; }

  // A sound object that the core made before the test (the menu music, a feedback sound);
  // its making is not logged.
  std::shared_ptr<FakeSound> make_sound(const std::string& name);
  // A pool under a name of the test's choosing, such as "p"; not logged either.
  std::shared_ptr<FakeSoundPool> make_pool(const std::string& name, int size = 25);
  // Loading this file leaves the sound without a player.
  void refuse_file(const std::string& file);
  // Runs on every sound the factories make, before the caller gets it (to script its failures).
  void on_new_sound(std::function<void(FakeSound&)> hook) { on_new_sound_ = std::move(hook); }

  FakeListener& fake_listener() { return *listener_; }
  // Every sound and pool made through the factories, in order.
  std::vector<std::shared_ptr<FakeSound>> sounds() const { return sounds_; }
  std::vector<std::shared_ptr<FakeSoundPool>> pools() const { return pools_; }

 private:
  std::shared_ptr<FakeSound> new_sound(const char* factory);

  std::shared_ptr<CallLog> log_;
  std::shared_ptr<FakeListener> listener_;
  std::shared_ptr<std::set<std::string>> refused_files_;
  std::vector<std::shared_ptr<FakeSound>> sounds_;
  std::vector<std::shared_ptr<FakeSoundPool>> pools_;
  int next_sound_ = 1;
  int next_pool_ = 1;
  std::function<void(FakeSound&)> on_new_sound_;
};

}  // namespace core::testing
