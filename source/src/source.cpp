#include "source/source.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <unordered_set>

#include "amb.h"
#include "common/absorb.h"
#include "core/globals.h"
#include "core/rotation.h"
#include "shared_state.h"
#include "source_record.h"

namespace source {
namespace {

// Writes the record's volume to the object behind its pool sound; this never fails.
void write_volume(core::SoundPoolObject& pool, const source& record) {
  // A sound without an object, or one that refuses the volume, still plays.
  common::absorb<std::exception>([&pool, &record] {
    if (core::SoundObject* handle = pool.handle(record.source_sound)) {
      handle->set_volume(record.volume);
    }
  });
}

// Pauses the sound when the corner is far; otherwise drops the pause mark and lets it play.
void settle_pause_at(core::SoundPoolObject& pool, source& record, const core::LocalPlayer& me,
                     double x, double y, double z) {
  if (core::get_3d_distance(x, y, z, me.x, me.y, me.z) > NEAR_DISTANCE) {
    pool.pause_sound(record.source_sound);
  } else {
    record.paused = false;
    pool.resume_sound(record.source_sound);
  }
}

void update(core::SoundPoolObject& pool, source& record, const core::LocalPlayer& me) {
  write_volume(pool, record);
  if (record.paused != record.p2) {
    if (record.paused) {
      settle_pause_at(pool, record, me, record.lx, record.miny, record.minz);
      if (record.paused) settle_pause_at(pool, record, me, record.rx, record.maxy, record.maxz);
    } else {
      // A lifted pause: the pool holds this sound paused (since a pass or since its spawn).
      pool.resume_sound(record.source_sound);
    }
  }
  record.p2 = record.paused;
}

}  // namespace

source::source(double source_lx, double source_rx, double source_miny, double source_maxy,
               double source_minz, double source_maxz, const std::string& file, bool source_paused,
               std::int64_t source_id, double volume)
    : lx(source_lx),
      volume(volume),
      rx(source_rx),
      miny(source_miny),
      maxy(source_maxy),
      minz(source_minz),
      maxz(source_maxz),
      soundfile(file) {
  core::Globals& state = core::globals();
  const std::shared_ptr<core::SoundPoolObject> pool = detail::shared_pool(state);
  const core::LocalPlayer me = state.me;
  const double theta = core::calculate_theta(state.facing);
  source_sound =
      pool->play_3d(soundfile, me.x, me.y, me.z, lx, miny, minz, theta, true, false, true);
  id = source_id;
  paused = source_paused;
  try {
    write_volume(*pool, *this);
    if (paused) pool->pause_sound(source_sound);
    p2 = paused;
    const double range_theta = core::calculate_theta(state.facing);
    pool->update_sound_range_3d(source_sound, 0, rx - lx, 0, maxy - miny, 0, maxz - minz,
                                range_theta);
  } catch (...) {
    // No list will hold this source, so nothing else would ever stop its sound. The first
    // failure is the one to report.
    common::absorb<common::AnyFailure>([&] { pool->destroy_sound(source_sound); });
    throw;
  }
}

void spawn_source(double source_lx, double source_rx, double source_miny, double source_maxy,
                  double source_minz, double source_maxz, const std::string& soundfile, bool paused,
                  std::int64_t id, double volume) {
  auto record = std::make_shared<source>(source_lx, source_rx, source_miny, source_maxy,
                                         source_minz, source_maxz, soundfile, paused, id, volume);
  auto& sources = core::globals().sources;
  try {
    sources.push_back(record);
  } catch (...) {
    detail::shared_pool(core::globals())->destroy_sound(record->source_sound);
    throw;
  }
}

void destroy_source(std::int64_t id) {
  if (id <= -1) return;
  core::Globals& state = core::globals();
  auto& sources = state.sources;
  std::size_t position = 0;
  while (position < sources.size()) {
    const std::shared_ptr<core::AmbienceSourceRecord> entry = sources[position];
    const source& record = detail::source_of(*entry);
    if (record.id != id) {
      ++position;
      continue;
    }
    detail::shared_pool(state)->destroy_sound(record.source_sound);
    // The core may have changed the list during the call: remove this very record.
    auto found = std::find(sources.begin(), sources.end(), entry);
    if (found != sources.end()) {
      position = static_cast<std::size_t>(found - sources.begin());
      sources.erase(found);
    }
  }
}

void destroy_all_sources() {
  core::Globals& state = core::globals();
  auto& sources = state.sources;
  std::unordered_set<const core::AmbienceSourceRecord*> destroyed;
  try {
    const std::size_t count = sources.size();
    for (std::size_t i = 0; i < count && i < sources.size(); ++i) {
      const std::shared_ptr<core::AmbienceSourceRecord> entry = sources[i];
      detail::shared_pool(state)->destroy_sound(detail::source_of(*entry).source_sound);
      destroyed.insert(entry.get());
    }
  } catch (...) {
    // What is destroyed leaves the list now, so that the next call cannot destroy it again.
    std::erase_if(sources, [&](const std::shared_ptr<core::AmbienceSourceRecord>& entry) {
      return destroyed.count(entry.get()) > 0;
    });
    throw;
  }
  detail::empty_in_place(sources);
  detail::empty_in_place(state.ambs);
}

void pause_all_sources() {
  core::Globals& state = core::globals();
  for (const auto& entry : state.sources) detail::source_of(*entry).paused = true;
  auto& ambs = state.ambs;
  const std::size_t count = ambs.size();
  for (std::size_t i = 0; i < count && i < ambs.size(); ++i) {
    const std::shared_ptr<core::AmbienceRegionRecord> entry = ambs[i];
    amb& region = detail::amb_of(*entry);
    region.force_paused = true;
    region.loop->pause();
  }
}

void resume_all_sources() {
  core::Globals& state = core::globals();
  for (const auto& entry : state.sources) detail::source_of(*entry).paused = false;
  auto& ambs = state.ambs;
  const std::size_t count = ambs.size();
  for (std::size_t i = 0; i < count && i < ambs.size(); ++i) {
    const std::shared_ptr<core::AmbienceRegionRecord> entry = ambs[i];
    amb& region = detail::amb_of(*entry);
    // A region without a sound stays off. One that was switched off starts over as if the
    // player had just arrived, since its loop was paused where it stood; one that was on keeps
    // its state, so a loop already playing is not started again.
    const bool was_off = region.force_paused;
    region.force_paused = !region.sound_loaded;
    if (region.sound_loaded && was_off) region.inrange = false;
    region.check();
  }
}

void sourcecheckloop() {
  core::Globals& state = core::globals();
  auto& sources = state.sources;
  const std::size_t source_count = sources.size();
  if (source_count > 0) {
    const std::shared_ptr<core::SoundPoolObject> pool = detail::shared_pool(state);
    for (std::size_t i = 0; i < source_count && i < sources.size(); ++i) {
      const std::shared_ptr<core::AmbienceSourceRecord> entry = sources[i];
      update(*pool, detail::source_of(*entry), state.me);
    }
  }
  auto& ambs = state.ambs;
  const std::size_t region_count = ambs.size();
  for (std::size_t i = 0; i < region_count && i < ambs.size(); ++i) {
    const std::shared_ptr<core::AmbienceRegionRecord> entry = ambs[i];
    detail::amb_of(*entry).check();
  }
}

}  // namespace source
