/*
 * Gives the calling process's signed pid_t as an unsigned 32-bit number.
 */
#include <unistd.h>

#include "common/process.h"

namespace common {

std::uint32_t current_process_id() { return static_cast<std::uint32_t>(::getpid()); }

}  // namespace common
