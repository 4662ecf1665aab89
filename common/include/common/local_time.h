#pragma once
// Calendar time in the user's time zone, safe to ask from several threads at once.

#include <ctime>
#include <optional>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace common {

// The local calendar time of `when`; nothing when the system cannot convert it (a time out of
// its range).
std::optional<std::tm> local_time(std::time_t when);

}  // namespace common
TARNWICK_EXPORT_END
