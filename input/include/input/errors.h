#pragma once
// Errors the prompt raises itself. Failures of the game core or the toolkit reach the caller of
// get_input as they were raised.

#include <stdexcept>
#include <string>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace input {

class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The toolkit could not start (for instance no display to draw on).
class ToolkitUnavailable : public InputError {
 public:
  using InputError::InputError;
};

}  // namespace input
TARNWICK_EXPORT_END
