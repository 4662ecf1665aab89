#pragma once
// Errors raised while reading an archive. File-system failures are not among them: those reach
// the caller as std::filesystem::filesystem_error.

#include <stdexcept>
#include <string>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace bramblet {

// A malformed archive. `reason` is "Invalid header" or "Abrupt ending to data" (also given for a
// negative length field); the message text is the reason itself.
class BadBramblet : public std::runtime_error {
 public:
  explicit BadBramblet(std::string reason)
      : std::runtime_error(reason), reason(std::move(reason)) {}
  std::string reason;
};

// A header or entry record cut short: fewer than the 12 bytes of its integer fields remain.
class TruncatedBramblet : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace bramblet
TARNWICK_EXPORT_END
