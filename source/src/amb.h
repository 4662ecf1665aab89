#pragma once
// The record behind an entry of ambs: a box of the map whose looped sound plays without
// position while the player stands inside (what the core sees of regions is in
// source/source.h). A region closes its sound when it is destroyed, also when its constructor
// fails part-way. Main thread only.

#include <memory>
#include <string>

#include "core/sound.h"
#include "core/state/positional.h"

namespace source {

namespace detail {

// Owns a sound object and closes it when it goes; a failing close is not reported.
class closing_sound {
 public:
  closing_sound() = default;
  explicit closing_sound(std::shared_ptr<core::SoundObject> sound) : sound_(std::move(sound)) {}
  closing_sound(const closing_sound&) = delete;
  closing_sound& operator=(const closing_sound&) = delete;
  ~closing_sound();

  core::SoundObject* operator->() const { return sound_.get(); }
  core::SoundObject* get() const { return sound_.get(); }

 private:
  std::shared_ptr<core::SoundObject> sound_;
};

}  // namespace detail

// Held in ambs as the core's AmbienceRegionRecord.
class amb : public core::AmbienceRegionRecord {
 public:
  // Bounds minx, maxx, miny, maxy, minz, maxz; the sound file; its volume. Loads the sound and
  // starts nothing: the first check does.
  amb(double c1, double c2, double c3, double c4, double c5, double c6, const std::string& so,
      double vol = 0.0);
  amb(const amb&) = delete;
  amb& operator=(const amb&) = delete;

  // Whether the player counts as inside the box, by the rule in source/source.h.
  bool is_in_range() const;
  // Starts the loop as the player enters, restarts a loop that stopped by itself while the
  // player stays, pauses it as the player leaves. Does nothing while switched off.
  void check();

  double minx;
  double volume;
  double maxx;
  double miny;
  double maxy;
  double minz;
  double maxz;
  detail::closing_sound loop;
  // True while the region counts the player as inside.
  bool inrange = false;
  // True while the region is switched off.
  bool force_paused = false;
  // False when the sound did not load; such a region stays switched off.
  bool sound_loaded = false;
};

}  // namespace source
