#include "spans.h"

#include <exception>
#include <string>

#include "common/absorb.h"

namespace drifton {

void _log_msound_spike(std::string_view name, double elapsed_ms) {
  if (!(elapsed_ms >= common::SPIKE_THRESHOLD_MS)) return;
  // The log must never stop a sound.
  common::absorb<std::exception>([&] { common::log_spike(name, elapsed_ms); });
}

namespace detail {

double log_span(std::string_view prefix, std::string_view suffix, double started_ms) {
  const double ended_ms = clock_ms();
  const double elapsed_ms = ended_ms - started_ms;
  if (!(elapsed_ms >= common::SPIKE_THRESHOLD_MS)) return ended_ms;
  // As above: not even a failing name may stop a sound.
  common::absorb<std::exception>([&] {
    std::string name;
    name.reserve(prefix.size() + suffix.size());
    name.append(prefix).append(suffix);
    _log_msound_spike(name, elapsed_ms);
  });
  return ended_ms;
}

}  // namespace detail
}  // namespace drifton
