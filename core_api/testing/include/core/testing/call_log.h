#pragma once
// One ordered record of every call the fakes receive, so a test can assert the order of
// speech, sounds and commands across services. Safe to append from any thread.

#include <mutex>
#include <string>
#include <vector>

namespace core::testing {

class CallLog {
 public:
  void add(std::string entry);
  std::vector<std::string> entries() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> entries_;
};

// Shortest text that reads back as the same number: 1e-08, 0.9, -10.
std::string format_number(double value);
std::string format_flag(bool value);

}  // namespace core::testing
