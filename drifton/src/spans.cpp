#include "spans.h"

#include <exception>
#include <string>

#include "drifton/msound.h"

namespace drifton {

void _log_msound_spike(std::string_view name, double elapsed_ms) {
  if (!(elapsed_ms >= common::SPIKE_THRESHOLD_MS)) return;
  try {
    common::log_spike(name, elapsed_ms);
  } catch (const std::exception&) {
    // The log must never stop a sound.
  }
}

namespace detail {

void log_span(std::string_view prefix, std::string_view suffix, double started_ms) {
  const double elapsed_ms = clock_ms() - started_ms;
  if (!(elapsed_ms >= common::SPIKE_THRESHOLD_MS)) return;
  try {
    std::string name;
    name.reserve(prefix.size() + suffix.size());
    name.append(prefix).append(suffix);
    _log_msound_spike(name, elapsed_ms);
  } catch (const std::exception&) {
    // As above: not even a failing name may stop a sound.
  }
}

}  // namespace detail
}  // namespace drifton
