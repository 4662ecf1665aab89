/*
 * Carries moving sounds from the game's calls to the shared sound pool. Creating a record may
 * start its sound at once, in the constructor; updates by id and the full walk both end in
 * _updateme_impl, which decides from the clock, the current map and the last sent values whether
 * to start, stop or refresh. Records sit in msounds of the shared state as shared pointers, and
 * the walks hold a copy of the entry they work on, because a pool call may change the list
 * underneath them.
 */
#include "drifton/msound.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "core/globals.h"
#include "core/rotation.h"
#include "core/service_slot.h"
#include "core/sound.h"
#include "drifton/clock.h"
#include "msound_record.h"
#include "spans.h"

namespace drifton {
namespace {

// Hands out an owning copy, so the pool outlives the call being made even if the shared state
// drops it meanwhile.
std::shared_ptr<core::SoundPoolObject> shared_pool() {
  std::shared_ptr<core::SoundPoolObject> pool = core::globals().p;
  if (!pool) throw core::ServiceMissing("shared sound pool p");
  return pool;
}

void update_electric_range(core::SoundPoolObject& pool, core::PoolSound sound) {
  const double theta = core::calculate_theta(core::globals().facing);
  pool.update_sound_range_3d(sound, 0, 0, 0, 0, 0, ELECTRIC_RANGE, theta);
}

// Takes the list's elements out and lets them go while the list already stands empty.
template <typename List>
void empty_in_place(List& list) {
  List doomed;
  doomed.swap(list);
}

}  // namespace

bool has_start_flag(std::string_view soundloop) {
  return soundloop.starts_with("motor") || soundloop.starts_with("electric");
}

// Matches anywhere in the name: hum_electric.ogg counts here but fails the prefix test above.
bool has_electric_range(std::string_view soundloop) {
  return soundloop.find("electric") != std::string_view::npos;
}

msound::msound(const msound_id& i, const std::string& l, double c1, double c2, double c3,
               const std::string& cm, double pi)
    : id(i), soundloop(l), x(c1), y(c2), z(c3), pitch(pi) {
  // A throw from start() ends the construction, so createmsound never lists the record. A NO_SOUND
  // answer is not noted as a failed start here, so the first update may try again without waiting.
  loopint = cm == core::globals().mapname ? start() : core::NO_SOUND;
  map = cm;
}

core::PoolSound msound::start() {
  core::Globals& state = core::globals();
  const std::shared_ptr<core::SoundPoolObject> pool = shared_pool();
  const core::LocalPlayer me = state.me;
  const double theta = core::calculate_theta(state.facing);
  return pool->play_extended_3d(soundloop, me.x, me.y, me.z, x, y, z, theta, 0, 0, 0, 0, 0, 0,
                                has_start_flag(soundloop), 0, 0, 0, pitch, false, true);
}

void msound::updateme(double c1, double c2, double c3, double pi) {
  updateme_from(c1, c2, c3, pi, clock_ms());
}

double msound::updateme_from(double c1, double c2, double c3, double pi, double started_ms) {
  try {
    // The span's start also serves as the call's now_ms: one clock reading fewer per call.
    _updateme_impl(c1, c2, c3, pi, started_ms);
  } catch (...) {
    detail::log_span("msound.updateme.", soundloop, started_ms);
    throw;
  }
  return detail::log_span("msound.updateme.", soundloop, started_ms);
}

void msound::_updateme_impl(double c1, double c2, double c3, double pi, double now_ms) {
  // Stored ahead of the throttle because start() reads the position from these fields.
  x = c1;
  y = c2;
  z = c3;
  // An empty optional equals no number, so the first update is never taken for a repeat.
  const bool same_state = _last_applied_x == x && _last_applied_y == y && _last_applied_z == z &&
                          _last_applied_pitch == pi;
  // A repeat at 79.99 ms ends here and one at 80 ms goes on, so a repeat notices a map change only
  // from then on.
  if (same_state && now_ms - _last_apply_ms < START_CHECK_MS) return;

  const std::string& mapname = core::globals().mapname;
  // Only a repeat of the call whose start failed waits; other values are never held back.
  const call_values values{x, y, z, pi};
  const bool may_start = !_last_failed_start_ms || values != _failed_start_values ||
                         now_ms - *_last_failed_start_ms >= REFRESH_MS;
  if (mapname == map && loopint == core::NO_SOUND && may_start) {
    const double started_ms = clock_ms();
    loopint = start();
    detail::log_span("msound.updateme.play_extended_3d.", soundloop, started_ms);
    if (loopint == core::NO_SOUND) {
      // Asking again on every frame would only flood the pool (and the log when it is slow).
      _last_failed_start_ms = now_ms;
      _failed_start_values = values;
    } else {
      // Lifts the hold, so that a later stop and restart is not delayed by an old failure.
      _last_failed_start_ms.reset();
      if (has_electric_range(soundloop)) update_electric_range(*shared_pool(), loopint);
    }
  }
  if (core::globals().mapname != map && loopint != core::NO_SOUND) {
    const double started_ms = clock_ms();
    shared_pool()->destroy_sound(loopint);
    detail::log_span("msound.updateme.destroy_sound.", soundloop, started_ms);
    // Cleared only after the pool call: if destroy_sound throws, the handle stays and a later call
    // can try again.
    loopint = core::NO_SOUND;
  }
  if (core::globals().mapname != map || loopint == core::NO_SOUND) {
    // Not playing: the pitch waits for the next start.
    pitch = pi;
    return;
  }
  if (same_state && now_ms - _last_apply_ms < REFRESH_MS) return;

  const std::shared_ptr<core::SoundPoolObject> pool = shared_pool();
  const double started_ms = clock_ms();
  pool->update_sound_3d(loopint, x, y, z);
  detail::log_span("msound.updateme.update_sound_3d.", soundloop, started_ms);
  if (has_electric_range(soundloop)) update_electric_range(*pool, loopint);
  // A start made in this same call used the stored pitch: with 1 stored and 1.5 passed, the sound
  // starts at 1 and gets 1.5 here.
  if (pi != pitch) {
    pitch = pi;
    pool->update_sound_start_values(loopint, 0, 0, pitch);
  }
  // If update_sound_3d throws, this is not reached, and values that were new still count as
  // changed on the next call.
  _last_apply_ms = now_ms;
  _last_applied_x = x;
  _last_applied_y = y;
  _last_applied_z = z;
  _last_applied_pitch = pi;
}

void createmsound(const msound_id& id, const std::string& loop, double x, double y, double z,
                  const std::string& map, double pitch) {
  const double started_ms = clock_ms();
  auto record = std::make_shared<msound>(id, loop, x, y, z, map, pitch);
  try {
    core::globals().msounds.push_back(record);
  } catch (...) {
    // No list holds the record, so nothing else would ever stop its sound.
    shared_pool()->destroy_sound(record->loopint);
    throw;
  }
  detail::log_span("createmsound.", loop, started_ms);
}

void updatemsound(const msound_id& id, double x, double y, double z, double pitch) {
  const double started_ms = clock_ms();
  auto& msounds = core::globals().msounds;
  const std::size_t count = msounds.size();
  // The fixed count leaves out records appended during the walk; the live size ends it when the
  // list has shrunk.
  for (std::size_t i = 0; i < count && i < msounds.size(); ++i) {
    if (detail::msound_of(*msounds[i]).id != id) continue;
    const std::shared_ptr<core::MovingSoundRecord> entry = msounds[i];
    detail::msound_of(*entry).updateme(x, y, z, pitch);
  }
  detail::log_span("updatemsound.dispatch", "", started_ms);
}

void destroymsound(const msound_id& id) {
  const double started_ms = clock_ms();
  auto& msounds = core::globals().msounds;
  // Collected first, because erasing while iterating would invalidate the loop. Each match leaves
  // the list only after its pool call, so a failure keeps that record and the later matches
  // listed.
  std::vector<std::shared_ptr<core::MovingSoundRecord>> matches;
  for (const auto& entry : msounds) {
    if (detail::msound_of(*entry).id == id) matches.push_back(entry);
  }
  for (const auto& entry : matches) {
    const double destroy_started_ms = clock_ms();
    shared_pool()->destroy_sound(detail::msound_of(*entry).loopint);
    detail::log_span("destroymsound.destroy_sound", "", destroy_started_ms);
    auto found = std::find(msounds.begin(), msounds.end(), entry);
    if (found != msounds.end()) msounds.erase(found);
  }
  detail::log_span("destroymsound.total", "", started_ms);
}

void destroy_all_msounds() {
  auto& msounds = core::globals().msounds;
  std::unordered_set<const core::MovingSoundRecord*> destroyed;
  try {
    const std::size_t count = msounds.size();
    for (std::size_t i = 0; i < count && i < msounds.size(); ++i) {
      const std::shared_ptr<core::MovingSoundRecord> entry = msounds[i];
      shared_pool()->destroy_sound(detail::msound_of(*entry).loopint);
      destroyed.insert(entry.get());
    }
  } catch (...) {
    // What is destroyed leaves the list now, so that the next call cannot destroy it again.
    std::erase_if(msounds, [&](const std::shared_ptr<core::MovingSoundRecord>& entry) {
      return destroyed.count(entry.get()) > 0;
    });
    throw;
  }
  empty_in_place(msounds);
}

void msoundloop() {
  auto& msounds = core::globals().msounds;
  const std::size_t count = msounds.size();
  if (count == 0) return;
  // Each record's closing reading opens the next one's span: clock reads dominate a walk over
  // unchanged sounds, and the spans still cover every moment of each call.
  double now_ms = clock_ms();
  for (std::size_t i = 0; i < count && i < msounds.size(); ++i) {
    const std::shared_ptr<core::MovingSoundRecord> entry = msounds[i];
    msound& record = detail::msound_of(*entry);
    // Passing the record's own values makes this a repeat unless they differ from those last sent.
    // A throw ends the walk, and the records behind wait for the next one.
    now_ms = record.updateme_from(record.x, record.y, record.z, record.pitch, now_ms);
  }
}

}  // namespace drifton
