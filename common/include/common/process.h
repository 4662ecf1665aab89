#pragma once
// This process as the operating system knows it.

#include <cstdint>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace common {

// The id of the running process (getpid, GetCurrentProcessId).
std::uint32_t current_process_id();

}  // namespace common
TARNWICK_EXPORT_END
