#pragma once
// Failures that end start-up. The message says which step failed and why; the program prints
// it and exits with a failure status.

#include <stdexcept>

namespace startup {

class StartupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace startup
