#pragma once
// The failures of the general helpers. A whole-file write (atomic_file.h) raises the standard
// std::system_error with the system's error code instead.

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

}  // namespace common
TARNWICK_EXPORT_END
