#pragma once
// Errors the inventory raises of its own. Failures of the game core's services (speech, sound,
// network, prompt) reach the caller as the exceptions those services raise.

#include <stdexcept>
#include <string>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace inventory {

class InventoryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An item count would leave the 64-bit range; nothing was stored.
class CountOverflow : public InventoryError {
 public:
  explicit CountOverflow(const std::string& item)
      : InventoryError("the count of " + item + " would overflow"), item(item) {}
  std::string item;
};

// The text prompt is needed but its module could not be bound.
class PromptUnavailable : public InventoryError {
 public:
  using InventoryError::InventoryError;
};

}  // namespace inventory
TARNWICK_EXPORT_END
