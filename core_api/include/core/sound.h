#pragma once
// The core's sound layer: sound objects, the listener and sound pools. Main thread only.

#include <memory>
#include <string>

#include "common/export.h"
#include "core/pool_sound.h"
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
  // Silences the sound where it stands; paused() reads true until it plays again. A sound that
  // cannot pause keeps the defaults: pause does nothing and paused reads false.
  virtual void pause() {}
  virtual bool paused() { return false; }
  // Frees the sound; the object is not used again. Nothing to free by default.
  virtual void close() {}
};

class SoundPoolObject {
 public:
  virtual ~SoundPoolObject() = default;
  // Plays the file once (or looped) without a position.
  virtual void play_stationary(const std::string& file, bool looping) = 0;

  // Positional sound (see core/pool_sound.h for how a sound is named). The meaning of the flags
  // and of the values that callers pass as zeros belongs to the pool. A pool that plays nothing
  // positionally keeps the defaults: every start answers NO_SOUND, and as it hands out no
  // sound, the calls that take one back have nothing to do.
  //
  // Starts the file at the source position x, y, z, heard from the listener position and
  // angle theta.
  virtual PoolSound play_3d(const std::string& file, double listener_x, double listener_y,
                            double listener_z, double x, double y, double z, double theta,
                            bool flag1, bool flag2, bool flag3);
  // The same with the pool's further start values: v9 to v14, flag15, v16 to v18, the start
  // pitch, flag20 and flag21 (named by their place among the 21 arguments).
  virtual PoolSound play_extended_3d(const std::string& file, double listener_x, double listener_y,
                                     double listener_z, double x, double y, double z, double theta,
                                     double v9, double v10, double v11, double v12, double v13,
                                     double v14, bool flag15, double v16, double v17, double v18,
                                     double pitch, bool flag20, bool flag21);
  // Moves the sound to a new source position.
  virtual void update_sound_3d(PoolSound sound, double x, double y, double z);
  // Spreads the sound over six range values, with the listener angle.
  virtual void update_sound_range_3d(PoolSound sound, double range1, double range2, double range3,
                                     double range4, double range5, double range6, double theta);
  virtual void update_sound_start_values(PoolSound sound, double value1, double value2,
                                         double pitch);
  virtual void pause_sound(PoolSound sound);
  virtual void resume_sound(PoolSound sound);
  // Stops and frees the sound; NO_SOUND does nothing.
  virtual void destroy_sound(PoolSound sound);
  // The sound object that plays the sound, whose volume callers may write; nothing when the
  // pool keeps none for it (NO_SOUND among them). Valid until the sound is destroyed.
  virtual SoundObject* handle(PoolSound sound);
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
