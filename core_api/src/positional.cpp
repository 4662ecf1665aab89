/*
 * Asks the function in the shared state about a point, raising ServiceMissing when none is set.
 */
#include "core/state/positional.h"

#include "core/globals.h"
#include "core/service_slot.h"

namespace core {

bool get_ignore_ambience_at(double x, double y, double z) {
  const auto& ask = globals().get_ignore_ambience_at;
  if (!ask) throw ServiceMissing("get_ignore_ambience_at");
  return ask(x, y, z);
}

}  // namespace core
