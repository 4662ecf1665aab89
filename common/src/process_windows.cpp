/*
 * Gives the calling process's id, already an unsigned 32-bit DWORD.
 */
#include <windows.h>

#include "common/process.h"

namespace common {

std::uint32_t current_process_id() { return ::GetCurrentProcessId(); }

}  // namespace common
