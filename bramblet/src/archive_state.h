#pragma once
// What an archive object holds, and the steps its operations share: the archive file, the index
// of an archive opened for reading, the mode, and where the last complete entry ends while
// creating.

#include <cstdint>
#include <optional>
#include <string_view>

#include "binary_file.h"
#include "bramblet/archive.h"
#include "entry_index.h"

namespace bramblet {

class ArchiveState {
 public:
  // Closes the archive file and empties the index, keeping the index's memory for the next
  // open; close and the end of life release it.
  void close_file();
  std::int32_t get_files_added();
  void set_files_added(std::int32_t num);

  void index_entries();
  std::optional<file> get_fileobj(std::string_view filename) const {
    return files.first_named(filename);
  }
  std::int32_t next_count();
  void begin_entry(std::string_view internal_name, std::int64_t content_length);
  void finish_entry(std::int32_t count);
  void discard_unfinished_entry() noexcept;

  BinaryFile fileobj;
  EntryIndex files;
  int mode = BRAM_CLOSED;
  // End of the last complete entry while creating: a failed add is cut back to it.
  std::int64_t complete_end = 0;
};

}  // namespace bramblet
