#pragma once
// The slow-operation log that the message buffers and the moving sounds share: one line per
// operation that took SPIKE_THRESHOLD_MS or more, appended to SPIKE_LOG_PATH under the working
// folder:
//
//   2026-12-17 07:15:02 add_buffer_item.chat 150.0ms
//
// local time, the operation name, the milliseconds rounded to 2 places in their shortest
// decimal form with at least one digit after the point, then "ms" and a text line end. The file
// is opened for each line and closed again; a missing folder or any other failure is ignored.
// Safe to call from several threads at once: each line goes out in one append.

#include <ctime>
#include <string>
#include <string_view>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace common {

inline constexpr double SPIKE_THRESHOLD_MS = 100.0;
inline constexpr std::string_view SPIKE_LOG_PATH = "_internal/client_performance_spikes.log";

// The line end of a text file on this platform; the log writes it byte for byte.
#ifdef _WIN32
inline constexpr std::string_view TEXT_LINE_END = "\r\n";
#else
inline constexpr std::string_view TEXT_LINE_END = "\n";
#endif

// The shortest decimal text that reads back as `value`, never in exponent form, with ".0" added
// to a whole number ("150.0", "0.1", "1734000000.25"). Not-a-number and the infinities give
// "nan", "inf" and "-inf".
std::string shortest_decimal(double value);

// The milliseconds of a log line: rounded to 2 decimal places (half to even on the exact
// binary value), then written as shortest_decimal (123.456 gives "123.46").
std::string spike_milliseconds_text(double elapsed_ms);

// One whole line, its line end included.
std::string format_spike_line(std::time_t when, std::string_view name, double elapsed_ms);

// Appends the line for `name` when elapsed_ms is at least SPIKE_THRESHOLD_MS.
void log_spike(std::string_view name, double elapsed_ms);

}  // namespace common
TARNWICK_EXPORT_END
