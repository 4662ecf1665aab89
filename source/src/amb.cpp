#include "amb.h"

#include <cmath>
#include <exception>
#include <stdexcept>

#include "common/absorb.h"
#include "core/errors.h"
#include "core/globals.h"
#include "core/state/positional.h"
#include "source/source.h"

namespace source {

namespace detail {

closing_sound::~closing_sound() {
  if (!sound_) return;
  // A region going away has nobody to tell.
  common::absorb<common::AnyFailure>([this] { sound_->close(); });
}

namespace {

// Nearest whole number, halves to the even one (the default rounding mode); stays a double so
// that no coordinate can overflow an integer type.
double round_half_even(double value) { return std::nearbyint(value); }

}  // namespace

}  // namespace detail

amb::amb(double c1, double c2, double c3, double c4, double c5, double c6, const std::string& so,
         double vol)
    : minx(c1), volume(vol), maxx(c2), miny(c3), maxy(c4), minz(c5), maxz(c6), loop(core::sound()) {
  if (loop.get() == nullptr) throw std::runtime_error("the sound layer made no sound object");
  loop->load(so);
  core::SoundPlayer* player = loop->player();
  if (player == nullptr) {
    // Nothing to play: the region exists but stays silent.
    force_paused = true;
    inrange = false;
    return;
  }
  player->set_stationary(true);
  loop->set_volume(volume);
  inrange = false;
  force_paused = false;
  sound_loaded = true;
}

bool amb::is_in_range() const {
  const core::LocalPlayer me = core::globals().me;
  if (core::get_ignore_ambience_at(me.x, me.y, me.z)) return false;
  const double x = detail::round_half_even(me.x);
  const double y = detail::round_half_even(me.y);
  const double z = detail::round_half_even(me.z);
  return minx <= x && x <= maxx && miny <= y && y <= maxy && minz <= z && z <= maxz;
}

namespace {

bool sounding(core::SoundObject& loop) {
  return common::absorb<std::exception>(
      [&loop] {
        core::SoundPlayer* player = loop.player();
        return player != nullptr && player->playing();
      },
      [] { return false; });
}

}  // namespace

void amb::check() {
  if (force_paused) return;
  const bool in_range = is_in_range();
  const bool is_sounding = sounding(*loop.get());
  if (in_range) {
    if (!inrange) {
      inrange = true;
      loop->play_looped();
    } else if (!is_sounding && !loop->paused()) {
      // The loop stopped by itself.
      loop->play_looped();
    }
  } else if (inrange) {
    inrange = false;
    loop->pause();
  }
}

void create_amb(double minx, double maxx, double miny, double maxy, double minz, double maxz,
                const std::string& sound, double volume) {
  // The core creates regions as a map loads; one that fails, for want of a core service too, must
  // not stop the rest.
  common::absorb<std::exception, core::ServiceMissing>([&] {
    auto region = std::make_shared<amb>(minx, maxx, miny, maxy, minz, maxz, sound, volume);
    core::globals().ambs.push_back(region);
    region->check();
  });
}

}  // namespace source
