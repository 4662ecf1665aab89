#pragma once
// The stand-in's trace for tests of the whole program: with TARNWICK_STANDIN_TRACE set, a few
// core calls print a line "[core] ..." on standard output.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace core_standin {

inline void trace(std::string_view line) {
  static const bool tracing = std::getenv("TARNWICK_STANDIN_TRACE") != nullptr;
  if (!tracing) return;
  std::printf("[core] %.*s\n", static_cast<int>(line.size()), line.data());
  // Whole lines as they happen: a test may end the process right after one.
  std::fflush(stdout);
}

}  // namespace core_standin
