#pragma once
// What the source module reads of the shared game state.

#include <memory>
#include <new>
#include <stdexcept>

#include "amb.h"
#include "core/globals.h"
#include "core/service_slot.h"
#include "core/sound.h"
#include "core/state/positional.h"
#include "source_record.h"

namespace source::detail {

// The shared pool p, held for the length of a call so that the core may replace it meanwhile.
inline std::shared_ptr<core::SoundPoolObject> shared_pool(core::Globals& state) {
  std::shared_ptr<core::SoundPoolObject> pool = state.p;
  if (!pool) throw core::ServiceMissing("shared sound pool p");
  return pool;
}

// The records behind entries of sources and ambs: this module alone puts records there.
inline source& source_of(core::AmbienceSourceRecord& entry) { return static_cast<source&>(entry); }
inline amb& amb_of(core::AmbienceRegionRecord& entry) { return static_cast<amb&>(entry); }

// Takes a list's elements out and lets them go while the list already stands empty, so that
// what their destructors call cannot meet a list in the middle of being emptied.
template <typename List>
void empty_in_place(List& list) {
  List doomed;
  doomed.swap(list);
}

}  // namespace source::detail
