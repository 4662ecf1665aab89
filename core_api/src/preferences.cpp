/*
 * Saves the preferences through a copied function, which stays alive even if the call replaces
 * writeprefs.
 */
#include "core/state/preferences.h"

#include "core/globals.h"
#include "core/service_slot.h"

namespace core {

void writeprefs() {
  std::function<void()> save = globals().writeprefs;
  if (!save) throw ServiceMissing("writeprefs");
  save();
}

}  // namespace core
