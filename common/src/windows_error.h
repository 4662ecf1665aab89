#pragma once
// Windows error numbers as std::error_code, for the Windows side of the platform layer: the
// failures that callers tell apart get their portable std::errc value, every other one the
// system's own code.

#include <system_error>

namespace common::windows {

// `code` is a value of GetLastError (a DWORD).
std::error_code error_of(unsigned long code);
// error_of(GetLastError()).
std::error_code last_error();

}  // namespace common::windows
