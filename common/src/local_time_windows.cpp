#include <time.h>

#include "common/local_time.h"

namespace common {

std::optional<std::tm> local_time(std::time_t when) {
  std::tm local{};
  // The C runtime's thread-safe form: arguments in the other order, zero on success.
  if (::localtime_s(&local, &when) != 0) return std::nullopt;
  return local;
}

}  // namespace common
