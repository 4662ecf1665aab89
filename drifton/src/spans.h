#pragma once
// Timing a span for the slow-operation log without building its entry name unless the span
// was slow.

#include <string_view>

#include "common/spike_log.h"
#include "drifton/clock.h"

namespace drifton::detail {

// Logs `prefix` + `suffix` with the milliseconds since `started_ms`; returns the clock reading
// that closed the span.
double log_span(std::string_view prefix, std::string_view suffix, double started_ms);

}  // namespace drifton::detail
