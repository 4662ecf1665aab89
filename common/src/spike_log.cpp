#include "common/spike_log.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "common/file.h"
#include "common/local_time.h"

namespace common {

std::string shortest_decimal(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  // The longest fixed form of a double has 309 digits before the point.
  char text[400];
  const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed);
  if (result.ec != std::errc()) return "nan";
  std::string out(text, result.ptr);
  if (out.find('.') == std::string::npos) out += ".0";
  return out;
}

std::string spike_milliseconds_text(double elapsed_ms) {
  if (!std::isfinite(elapsed_ms)) return shortest_decimal(elapsed_ms);
  char text[400];
  const auto rounded =
      std::to_chars(text, text + sizeof(text), elapsed_ms, std::chars_format::fixed, 2);
  if (rounded.ec != std::errc()) return shortest_decimal(elapsed_ms);
  double value = 0;
  std::from_chars(text, rounded.ptr, value);
  return shortest_decimal(value);
}

std::string format_spike_line(std::time_t when, std::string_view name, double elapsed_ms) {
  const std::optional<std::tm> local = local_time(when);
  char stamp[64] = {};
  if (!local || std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &*local) == 0) {
    stamp[0] = '\0';
  }
  std::string line = stamp;
  line += ' ';
  line += name;
  line += ' ';
  line += spike_milliseconds_text(elapsed_ms);
  line += "ms";
  line += TEXT_LINE_END;
  return line;
}

void log_spike(std::string_view name, double elapsed_ms) {
  if (!(elapsed_ms >= SPIKE_THRESHOLD_MS)) return;
  const std::string line = format_spike_line(std::time(nullptr), name, elapsed_ms);
  std::error_code error;
  // Binary, so that the line end goes out exactly as written; one append per line, so lines
  // from two threads never interleave. A log that cannot be written is skipped.
  File log = File::open(std::filesystem::path(SPIKE_LOG_PATH), File::Mode::append, error);
  if (!error) log.append(line, error);
}

}  // namespace common
