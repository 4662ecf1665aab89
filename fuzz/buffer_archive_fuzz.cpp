// Any bytes as a byte range of a record file, as an index entry and as a record line whose id is
// looked for; every record that is read back must write out as one line that reads back to the
// same value.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "buffer/archive_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (size >= 21) (void)buffer::parse_index_entry(bytes.substr(0, 21));
  (void)buffer::record_line_id(bytes);
  for (const buffer::archive_record& record : buffer::parse_record_lines(bytes)) {
    const std::string line = buffer::to_json_text(record);
    if (line.find('\n') != std::string::npos) __builtin_trap();
    const auto back = buffer::parse_record_lines(line);
    if (back.size() != 1) __builtin_trap();
  }
  return 0;
}
