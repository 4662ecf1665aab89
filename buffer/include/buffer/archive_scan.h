#pragma once
// Reading a buffer's archive from its newest record back, one record per index entry, at a cost
// linear in the bytes of its two files whatever the index entries hold.
//
// The index is trusted only as far as it can be checked on the way: an entry counts when it
// points at the start of a line (the file's first byte, or a byte behind a line feed) before
// the line of every newer entry that counted. So the lines given never overlap. Only the first
// line at an entry is given; a line longer than MAX_RECORD_BYTES, and an entry that does not
// count, read as broken (no line).
//
// The record file is read backwards through a window: reads of `first` bytes near its end,
// growing to `largest`, each byte of the file in at most one of them. An entry that points below
// the window moves it down (past the bytes between, when they are more than a read away); an
// entry out of order, pointing into bytes the window has left, costs a read of the one byte in
// front of it. A line that counts and runs above the window is read again from the file; no
// older line reaches those bytes, so they are read again at most once. In all, the reader reads
// at most the index, twice the record file and one byte an entry, and memory stays within a
// window, a block of entries and the longest record.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/file.h"

namespace buffer {

// The most bytes one record may take; a longer one reads as a broken line.
inline constexpr std::int64_t MAX_RECORD_BYTES = std::int64_t{1} << 20;

// How much of the record file one read takes: `first` bytes near its end, doubling to `largest`
// further back. Tests make them small so that a small file spans many reads.
struct reader_window_sizes {
  std::int64_t first = std::int64_t{64} << 10;
  std::int64_t largest = std::int64_t{256} << 10;
};

class archive_reader_backwards {
 public:
  struct record_line {
    std::int64_t position = 0;
    // The record's line without its line feed; nothing for a broken entry. Valid until the next
    // call of next().
    std::optional<std::string_view> line;
  };

  // Opens the buffer's two files; it trusts an index the caller ensured. Files that cannot be
  // opened or measured give a reader that failed. Errors computing the paths reach the caller.
  explicit archive_reader_backwards(std::string_view buffername, reader_window_sizes sizes = {});

  // The number of records: whole entries of the index.
  std::int64_t total() const { return total_; }
  // The next older record, starting at the newest; nothing once the oldest was given or a read
  // failed.
  std::optional<record_line> next();
  // True once the files could not be opened or measured, or a read failed.
  bool failed() const { return failed_; }
  // The bytes read so far from the two files together, and the reads that took them: what a
  // check that the reading stays linear counts.
  std::int64_t bytes_read() const { return bytes_read_; }
  std::int64_t reads() const { return reads_; }

 private:
  bool read_block();
  // The line at an entry's offset (negative: none) when the entry counts, else a view with no
  // data.
  std::string_view line_at(std::int64_t offset);
  // The byte in front of `offset`, from the window or on its own; -1 when the read failed.
  int byte_before(std::int64_t offset);
  // Moves the window down over byte `at`, below it.
  bool move_window_over(std::int64_t at);
  // The line at `offset`, which counts: up to the next line feed before `stop`.
  std::string_view line_from(std::int64_t offset, std::int64_t stop);
  bool read(const common::File& file, char* data, std::size_t length, std::int64_t offset);

  common::File index_;
  common::File records_;
  std::int64_t total_ = 0;
  std::int64_t size_ = 0;
  bool failed_ = false;
  std::int64_t bytes_read_ = 0;
  std::int64_t reads_ = 0;

  std::int64_t next_ = -1;  // position of the next record given
  std::int64_t low_ = 0;    // first position of the block of entries read
  std::int64_t block_records_ = 0;
  // Where the line of the newest entry that counted begins; the file's size at first.
  std::int64_t limit_ = 0;

  std::string entries_;
  std::vector<std::int64_t> offsets_;  // the block's entries from position low_; -1: none

  // The window: window_size_ bytes of the record file from window_from_.
  std::string window_;
  std::size_t window_size_ = 0;
  std::int64_t window_from_ = 0;
  std::int64_t next_read_ = 0;  // the bytes of the window's next read
  std::int64_t largest_read_ = 0;
  std::string line_;  // a line that runs above the window
};

}  // namespace buffer
