#pragma once
// What archive_reader_backwards gives, read off the whole of its two files, for tests and fuzz
// targets to hold the reader against: by position, newest first, the line at each entry that
// counts (it points at a line start before the line of every newer entry that counted), or
// nothing. A line longer than MAX_RECORD_BYTES is nothing too, though its entry counts.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "buffer/archive_format.h"
#include "buffer/archive_scan.h"
#include "buffer/record.h"

namespace buffer::testing {

inline std::vector<std::optional<std::string>> lines_by_trust_rule(std::string_view records,
                                                                   std::string_view index) {
  constexpr auto WIDTH = static_cast<std::size_t>(ARCHIVE_INDEX_ENTRY_WIDTH);
  std::vector<std::optional<std::string>> out;
  auto limit = static_cast<std::int64_t>(records.size());
  for (std::size_t at = index.size() / WIDTH * WIDTH; at > 0; at -= WIDTH) {
    const std::optional<std::int64_t> offset = parse_index_entry(index.substr(at - WIDTH, WIDTH));
    if (!offset || *offset >= limit ||
        (*offset > 0 && records[static_cast<std::size_t>(*offset - 1)] != '\n')) {
      out.emplace_back();
      continue;
    }
    const auto from = static_cast<std::size_t>(*offset);
    const std::size_t end = std::min(records.find('\n', from), records.size());
    if (static_cast<std::int64_t>(end - from) <= MAX_RECORD_BYTES) {
      out.emplace_back(records.substr(from, end - from));
    } else {
      out.emplace_back();
    }
    limit = *offset;
  }
  return out;
}

}  // namespace buffer::testing
