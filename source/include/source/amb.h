#pragma once
// Ambience regions: boxes of the map whose looped sound plays without position while the
// player stands inside. The regions live in ambs of the shared game state; sourcecheckloop
// (source/source.h) checks each of them on every pass.
//
// A player counts as inside when each coordinate, rounded to the nearest whole number with
// halves to the even one (10.5 gives 10, -1.5 gives -2), lies within the bounds, both bounds
// inclusive; the comparison stays in double, so huge or NaN coordinates are simply outside.
// Where get_ignore_ambience_at of the shared state answers true, no region counts the player
// as inside.
//
// A region whose sound did not load is switched off for good: no check and no resume starts
// it. A region closes its sound when it is destroyed, also when its constructor fails part-way.
// Main thread only.

#include <memory>
#include <string>

#include "common/export.h"
#include "core/sound.h"
#include "core/state/positional.h"

TARNWICK_EXPORT_BEGIN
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

  // Whether the player counts as inside the box.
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

// Builds a region, appends it to ambs and checks it at once. Every failure is swallowed; a
// failed construction adds nothing.
void create_amb(double minx, double maxx, double miny, double maxy, double minz, double maxz,
                const std::string& sound, double volume);

}  // namespace source
TARNWICK_EXPORT_END
