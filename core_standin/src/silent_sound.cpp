/*
 * Acts out playback with flags and the core's clock. SilentSound passes each start and stop on to
 * its SilentPlayer, which exists only once load was given a non-empty name. Without a player the
 * calls change at most the paused flag.
 */
#include "silent_sound.h"

#include "core/timer.h"

namespace core_standin {

// A one-shot ends when somebody asks: started at 200 ms, it still plays at 1199 and has ended at
// 1200.
bool SilentPlayer::playing() {
  if (playing_ && !looped_ && core::monotonic_ms() - started_ms_ >= ONE_SHOT_MS) {
    playing_ = false;
  }
  return playing_;
}

void SilentPlayer::start(bool looped) {
  playing_ = true;
  looped_ = looped;
  started_ms_ = core::monotonic_ms();
}

void SilentSound::load(const std::string& file) {
  if (file.empty()) {
    player_.reset();
  } else {
    player_ = std::make_unique<SilentPlayer>();
  }
}

void SilentSound::play() {
  paused_ = false;
  if (player_) player_->start(false);
}

void SilentSound::play_looped() {
  paused_ = false;
  if (player_) player_->start(true);
}

void SilentSound::stop() {
  if (player_) player_->stop();
}

// Ends at once, whether or not the caller wants to wait.
void SilentSound::fade(bool) { stop(); }

void SilentSound::pause() {
  paused_ = true;
  if (player_) player_->stop();
}

std::shared_ptr<core::SoundObject> SilentSoundLayer::sound() {
  return std::make_shared<SilentSound>();
}

std::shared_ptr<core::SoundObject> SilentSoundLayer::Sound() {
  return std::make_shared<SilentSound>();
}

std::shared_ptr<core::SoundPoolObject> SilentSoundLayer::SoundPool(int) {
  return std::make_shared<SilentPool>();
}

}  // namespace core_standin
