#pragma once
// The core's sound layer: sound objects, the listener and sound pools. Main thread only.

#include <memory>
#include <string>

#include "common/export.h"
#include "core/service_slot.h"

TARNWICK_EXPORT_BEGIN
namespace core {

// What plays a loaded sound.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  virtual bool playing() = 0;
  // True: played without a position.
  virtual bool stationary() const = 0;
  virtual void set_stationary(bool stationary) = 0;
  // Head-related rendering of the 3-D position, and the distance roll-off factor. A layer that
  // does not place sounds ignores them.
  virtual void set_alhrtf(bool /*on*/) {}
  virtual void set_rolloff(double /*factor*/) {}
};

class SoundObject {
 public:
  virtual ~SoundObject() = default;
  // A file that cannot be loaded leaves the object without a player.
  virtual void load(const std::string& file) = 0;
  virtual void play() = 0;
  virtual void play_looped() = 0;
  virtual void stop() = 0;
  // Fades the sound out; with block false it returns at once and the fade goes on.
  virtual void fade(bool block) = 0;
  virtual double volume() const = 0;
  virtual void set_volume(double volume) = 0;
  // Nothing until the sound is loaded; callers check before every use.
  virtual SoundPlayer* player() = 0;
  // The position relative to the listener, the stereo pan and the playback pitch. A layer that
  // does not place sounds ignores them.
  virtual void set_3dposition(double /*x*/, double /*y*/, double /*z*/) {}
  virtual void set_pan(double /*pan*/) {}
  virtual void set_pitch(double /*pitch*/) {}
};

class SoundPoolObject {
 public:
  virtual ~SoundPoolObject() = default;
  // Plays the file once (or looped) without a position.
  virtual void play_stationary(const std::string& file, bool looping) = 0;
};

class Listener {
 public:
  virtual ~Listener() = default;
  // The gain of everything the game plays; 1e-08 mutes without stopping any sound.
  virtual void _set_gain(double gain) = 0;
};

class SoundLayer {
 public:
  virtual ~SoundLayer() = default;
  virtual std::shared_ptr<SoundObject> sound() = 0;
  virtual std::shared_ptr<SoundObject> Sound() = 0;
  virtual std::shared_ptr<SoundPoolObject> SoundPool(int size) = 0;
  virtual std::shared_ptr<Listener> listener() = 0;
};

// Installs the sound layer every later call goes to; an empty pointer uninstalls it.
void install_sound_layer(std::shared_ptr<SoundLayer> layer);
std::shared_ptr<SoundLayer> sound_layer();

// New empty sound objects, a new pool the caller owns, and the listener. They raise
// ServiceMissing without a sound layer.
std::shared_ptr<SoundObject> sound();
std::shared_ptr<SoundObject> Sound();
std::shared_ptr<SoundPoolObject> SoundPool(int size);
std::shared_ptr<Listener> listener();

}  // namespace core
TARNWICK_EXPORT_END
