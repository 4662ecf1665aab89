#pragma once
// The slow-operation log of moving sounds: one entry per slow span, its name built only when
// the span was slow.

#include <string_view>

#include "common/spike_log.h"
#include "drifton/clock.h"

namespace drifton {

// Writes one slow-operation log line when elapsed_ms is SPIKE_THRESHOLD_MS or more; never
// fails.
void _log_msound_spike(std::string_view name, double elapsed_ms);

namespace detail {

// Logs `prefix` + `suffix` with the milliseconds since `started_ms`; returns the clock reading
// that closed the span.
double log_span(std::string_view prefix, std::string_view suffix, double started_ms);

}  // namespace detail
}  // namespace drifton
