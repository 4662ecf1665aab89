/*
 * Imitates sounds, their players, the listener and the layer that creates them, logging calls
 * instead of making any noise. The layer hands its log to everything it makes and its set of
 * refused files to its sounds. Loading decides whether a sound has a player, and the playback
 * calls then only switch flags. Using a closed sound fails the test, while scripted failures throw
 * as a real error would.
 */
#include "core/testing/fake_sound.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace core::testing {

void FakeSoundPlayer::set_stationary(bool stationary) {
  stationary_ = stationary;
  log_->add(owner_ + ".player.stationary = " + format_flag(stationary));
}

FakeSound::FakeSound(std::shared_ptr<CallLog> log, std::string name,
                     std::shared_ptr<const std::set<std::string>> refused_files)
    : log_(std::move(log)), name_(std::move(name)), refused_files_(std::move(refused_files)) {}

void FakeSound::load(const std::string& file) {
  expect_open("load");
  log_->add(name_ + ".load(" + file + ")");
  raise_if_scripted("load");
  // A scripted failure throws before this point, so the previously loaded file and player survive
  // it.
  loaded_file_ = file;
  looping_ = false;
  // A refused or empty file leaves the sound without a player instead of throwing, so callers must
  // check player() for null.
  if (file.empty() || refused_files_->count(file) > 0) {
    player_.reset();
  } else {
    // Each successful load makes a new player, so pointers to the earlier one are no longer valid.
    player_ = std::make_unique<FakeSoundPlayer>(log_, name_);
  }
}

void FakeSound::play() {
  expect_open("play");
  paused_ = false;
  log_->add(name_ + ".play()");
  looping_ = false;
  // After a refused load there is no player, and playing is then only logged.
  if (player_) player_->set_playing(true);
}

void FakeSound::play_looped() {
  expect_open("play_looped");
  paused_ = false;
  log_->add(name_ + ".play_looped()");
  raise_if_scripted("play_looped");
  looping_ = true;
  if (player_) player_->set_playing(true);
}

void FakeSound::stop() {
  expect_open("stop");
  paused_ = false;
  log_->add(name_ + ".stop()");
  if (player_) player_->set_playing(false);
}

void FakeSound::fade(bool block) {
  log_->add(name_ + ".fade(" + format_flag(block) + ")");
  // Unlike the failures in failing_, this one is not used up by the call.
  if (fail_fade_) throw std::runtime_error(name_ + " cannot fade");
  if (player_) player_->set_playing(false);
}

void FakeSound::pause() {
  expect_open("pause");
  log_->add(name_ + ".pause()");
  raise_if_scripted("pause");
  paused_ = true;
  if (player_) player_->set_playing(false);
}

void FakeSound::close() {
  expect_open("close");
  log_->add(name_ + ".close()");
  // Set before the scripted failure, so a sound whose close() threw still counts as closed.
  closed_ = true;
  raise_if_scripted("close");
  if (player_) player_->set_playing(false);
}

bool FakeSound::paused() {
  raise_if_scripted("paused");
  return paused_;
}

// Removing the name as it is found makes each scripted failure happen once.
void FakeSound::raise_if_scripted(const char* operation) {
  if (failing_.erase(operation) > 0) {
    throw std::runtime_error(std::string("scripted failure of ") + name_ + "." + operation);
  }
}

// Reports to the test framework and carries on, so the call is still logged and takes effect.
void FakeSound::expect_open(const char* operation) const {
  if (closed_) ADD_FAILURE() << operation << " on " << name_ << " after it was closed";
}

void FakeSound::set_volume(double volume) {
  // The volume is stored and logged even when the scripted failure then throws.
  volume_ = volume;
  log_->add(name_ + ".volume = " + format_number(volume));
  raise_if_scripted("set_volume");
}

void FakeSoundPool::play_stationary(const std::string& file, bool looping) {
  played_.push_back(file);
  log_->add(name_ + ".play_stationary(" + file + ", " + format_flag(looping) + ")");
}

void FakeListener::_set_gain(double gain) {
  gain_ = gain;
  log_->add("listener._set_gain(" + format_number(gain) + ")");
}

FakeSoundLayer::FakeSoundLayer(std::shared_ptr<CallLog> log)
    : log_(std::move(log)),
      listener_(std::make_shared<FakeListener>(log_)),
      refused_files_(std::make_shared<std::set<std::string>>()) {}

// sound() and Sound() share this path and one counter, so they differ only in the name logged, as
// in "Sound() -> sound#1".
std::shared_ptr<FakeSound> FakeSoundLayer::new_sound(const char* factory) {
  auto made = make_sound("sound#" + std::to_string(next_sound_++));
  sounds_.push_back(made);
  log_->add(std::string(factory) + "() -> " + made->name());
  // Runs before the caller receives the sound, which lets a test script a failure for its very
  // first call.
  if (on_new_sound_) on_new_sound_(*made);
  return made;
}

std::shared_ptr<SoundObject> FakeSoundLayer::sound() { return new_sound("sound"); }

std::shared_ptr<SoundObject> FakeSoundLayer::Sound() { return new_sound("Sound"); }

std::shared_ptr<SoundPoolObject> FakeSoundLayer::SoundPool(int size) {
  auto made = make_pool("pool#" + std::to_string(next_pool_++), size);
  pools_.push_back(made);
  log_->add("SoundPool(" + std::to_string(size) + ") -> " + made->name());
  return made;
}

// Neither logged nor added to sounds_, so tests can make a sound under a name of their own.
std::shared_ptr<FakeSound> FakeSoundLayer::make_sound(const std::string& name) {
  // The set is shared, not copied, so a file refused later also applies to sounds that already
  // exist.
  return std::make_shared<FakeSound>(log_, name, refused_files_);
}

std::shared_ptr<FakeSoundPool> FakeSoundLayer::make_pool(const std::string& name, int size) {
  return std::make_shared<FakeSoundPool>(log_, name, size);
}

void FakeSoundLayer::refuse_file(const std::string& file) { refused_files_->insert(file); }

void FakeSoundPlayer::set_alhrtf(bool on) {
  log_->add(owner_ + ".player.alhrtf = " + format_flag(on));
}

void FakeSoundPlayer::set_rolloff(double factor) {
  log_->add(owner_ + ".player.rolloff = " + format_number(factor));
}

void FakeSound::set_3dposition(double x, double y, double z) {
  log_->add(name_ + ".set_3dposition(" + format_number(x) + ", " + format_number(y) + ", " +
            format_number(z) + ")");
}

void FakeSound::set_pan(double pan) { log_->add(name_ + ".pan = " + format_number(pan)); }

void FakeSound::set_pitch(double pitch) { log_->add(name_ + ".pitch = " + format_number(pitch)); }

}  // namespace core::testing
