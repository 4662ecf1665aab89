/*
 * Keeps log entries in call order under a mutex, and formats values for them.
 */
#include "core/testing/call_log.h"

#include <charconv>

namespace core::testing {

void CallLog::add(std::string entry) {
  std::lock_guard lock(mutex_);
  entries_.push_back(std::move(entry));
}

std::vector<std::string> CallLog::entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

void CallLog::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

// Gives the shortest text that reads back as the same double: 0.5 becomes "0.5", 40.0 becomes
// "40".
std::string format_number(double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string format_flag(bool value) { return value ? "true" : "false"; }

}  // namespace core::testing
