#pragma once
// A sound layer that plays nothing and records every call under the object's name:
// "sound() -> sound#1", "sound#1.load(menu.ogg)", "sound#1.play_looped()",
// "sound#1.volume = -10", "sound#1.player.stationary = true", "sound#1.fade(false)",
// "SoundPool(25) -> pool#1", "p.play_stationary(menumove2.ogg, false)",
// "listener._set_gain(1e-08)", "bnext.set_3dposition(-10, 10, 0)", "bnext.pan = -100",
// "bnext.pitch = 0", "bnext.player.alhrtf = true", "bnext.player.rolloff = 0.1".

#include <memory>
#include <set>
#include <string>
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

  const std::string& name() const { return name_; }
  const std::string& loaded_file() const { return loaded_file_; }
  bool looping() const { return looping_; }
  FakeSoundPlayer* fake_player() { return player_.get(); }
  // The next fades raise an error, as a failing sound engine would.
  void fail_fade(bool fail) { fail_fade_ = fail; }

 private:
  std::shared_ptr<CallLog> log_;
  std::string name_;
  std::shared_ptr<const std::set<std::string>> refused_files_;
  std::unique_ptr<FakeSoundPlayer> player_;
  std::string loaded_file_;
  double volume_ = 0.0;
  bool looping_ = false;
  bool fail_fade_ = false;
};

class FakeSoundPool : public SoundPoolObject {
 public:
  FakeSoundPool(std::shared_ptr<CallLog> log, std::string name, int size)
      : log_(std::move(log)), name_(std::move(name)), size_(size) {}

  void play_stationary(const std::string& file, bool looping) override;

  const std::string& name() const { return name_; }
  int size() const { return size_; }
  std::vector<std::string> played() const { return played_; }

 private:
  std::shared_ptr<CallLog> log_;
  std::string name_;
  int size_;
  std::vector<std::string> played_;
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
};

}  // namespace core::testing
