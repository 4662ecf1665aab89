/*
 * Converts a time to local calendar fields through the reentrant localtime_r.
 */
#include <time.h>

#include "common/local_time.h"

namespace common {

std::optional<std::tm> local_time(std::time_t when) {
  std::tm local{};
  if (::localtime_r(&when, &local) == nullptr) return std::nullopt;
  return local;
}

}  // namespace common
