#pragma once
// The failures of the general helpers, and the base of the program's own faults. A whole-file
// write (atomic_file.h) raises the standard std::system_error with the system's error code instead.

#include <stdexcept>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace common {

// An HTTP(S) request that failed in transport: refused address, connection, TLS, time-out,
// oversized reply. The message names the address without its query and never carries a query
// value.
class HttpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A fault of the program or of its set-up (a service nobody installed), never of its data or
// surroundings. Outside the runtime_error family, so that no step absorbs it as one of its
// failures: it reaches the top, where it is reported (common/absorb.h).
class ProgrammingError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace common
TARNWICK_EXPORT_END
