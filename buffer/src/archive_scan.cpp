#include "buffer/archive_scan.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "buffer/archive.h"
#include "buffer/archive_format.h"
#include "buffer/record.h"
#include "file_io.h"

namespace buffer {
namespace {

constexpr std::size_t ENTRY_WIDTH = static_cast<std::size_t>(ARCHIVE_INDEX_ENTRY_WIDTH);
// Entries read at once: few for a record near the end, more the further back a reader goes.
constexpr std::int64_t FIRST_BLOCK_RECORDS = 256;
constexpr std::int64_t LARGEST_BLOCK_RECORDS = 4096;
// What line_at gives for an entry with no line: a view of no bytes anywhere, where a line's view,
// even an empty one, points into a buffer.
constexpr std::string_view NO_LINE;
// The first read of a line that runs above the window; each next one doubles.
constexpr std::int64_t FIRST_LINE_READ = 256;

common::File opened(const std::string& path) {
  detail::FileHandle handle = detail::open_for_reading(path);
  return std::move(handle.get());
}

}  // namespace

archive_reader_backwards::archive_reader_backwards(std::string_view buffername,
                                                   reader_window_sizes sizes)
    : index_(opened(_archive_index_path(buffername))), records_(opened(_archive_path(buffername))) {
  const std::optional<std::int64_t> index_size =
      index_.is_open() ? detail::open_file_size(index_) : std::nullopt;
  const std::optional<std::int64_t> records_size =
      records_.is_open() ? detail::open_file_size(records_) : std::nullopt;
  if (!index_size || !records_size) {
    failed_ = true;
    return;
  }
  total_ = *index_size / ARCHIVE_INDEX_ENTRY_WIDTH;
  size_ = *records_size;
  limit_ = size_;
  next_ = total_ - 1;
  low_ = total_;
  block_records_ = FIRST_BLOCK_RECORDS;
  window_from_ = size_;
  next_read_ = std::max<std::int64_t>(sizes.first, 1);
  largest_read_ = std::max(sizes.largest, next_read_);
}

bool archive_reader_backwards::read(const common::File& file, char* data, std::size_t length,
                                    std::int64_t offset) {
  ++reads_;
  bytes_read_ += static_cast<std::int64_t>(length);
  return detail::read_at(file, data, length, offset);
}

std::optional<archive_reader_backwards::record_line> archive_reader_backwards::next() {
  // One object returned on every path, built where the caller receives it: a record is returned
  // for each entry, and a copy of it costs more than the rest of an entry that does not count.
  std::optional<record_line> record;
  if (failed_ || next_ < 0) return record;
  if (next_ < low_ && !read_block()) {
    failed_ = true;
    return record;
  }
  const std::int64_t position = next_--;
  const std::string_view line = line_at(offsets_[static_cast<std::size_t>(position - low_)]);
  if (failed_) return record;
  record.emplace();
  record->position = position;
  if (line.data() != nullptr) record->line = line;
  return record;
}

bool archive_reader_backwards::read_block() {
  const std::int64_t high = low_;
  const std::int64_t low = std::max<std::int64_t>(high - block_records_, 0);
  block_records_ = std::min(block_records_ * 2, LARGEST_BLOCK_RECORDS);
  // The buffers only grow, so they are not filled anew for each block.
  const auto entry_bytes = static_cast<std::size_t>(high - low) * ENTRY_WIDTH;
  if (entries_.size() < entry_bytes) entries_.resize(entry_bytes);
  if (!read(index_, entries_.data(), entry_bytes, low * ARCHIVE_INDEX_ENTRY_WIDTH)) return false;
  index_entry_offsets(std::string_view(entries_.data(), entry_bytes), offsets_);
  low_ = low;
  return true;
}

std::string_view archive_reader_backwards::line_at(std::int64_t offset) {
  if (offset < 0 || offset >= limit_) return NO_LINE;
  if (offset > 0) {
    // Most entries find their byte in the window.
    const std::int64_t at = offset - 1 - window_from_;
    const int before = at >= 0 && at < static_cast<std::int64_t>(window_size_)
                           ? window_[static_cast<std::size_t>(at)]
                           : byte_before(offset);
    if (before != '\n') return NO_LINE;
  }
  // To the next line that counted, or one byte past the longest record.
  const std::int64_t stop = std::min(limit_, offset + MAX_RECORD_BYTES + 1);
  const std::string_view line = line_from(offset, stop);
  limit_ = offset;
  return line;
}

int archive_reader_backwards::byte_before(std::int64_t offset) {
  const std::int64_t at = offset - 1;
  if (at < window_from_ && !move_window_over(at)) return -1;
  if (at < window_from_ + static_cast<std::int64_t>(window_size_)) {
    return static_cast<unsigned char>(window_[static_cast<std::size_t>(at - window_from_)]);
  }
  // Above the window, in bytes it has left: an entry out of order. Its one byte alone.
  char byte = 0;
  if (!read(records_, &byte, 1, at)) {
    failed_ = true;
    return -1;
  }
  return static_cast<unsigned char>(byte);
}

bool archive_reader_backwards::move_window_over(std::int64_t at) {
  const std::int64_t length = next_read_;
  next_read_ = std::min(next_read_ * 2, largest_read_);
  // The bytes right below the window, or, when `at` lies further down, a read around it that
  // keeps the bytes between unread: an edit shifts entries by a few bytes, a damaged index
  // anywhere.
  std::int64_t top = window_from_;
  if (top - at > length) top = at + 1 + length / 4;
  const std::int64_t from = std::max<std::int64_t>(top - length, 0);
  const auto size = static_cast<std::size_t>(top - from);
  if (window_.size() < size) window_.resize(size);
  if (!read(records_, window_.data(), size, from)) {
    failed_ = true;
    return false;
  }
  window_from_ = from;
  window_size_ = size;
  return true;
}

std::string_view archive_reader_backwards::line_from(std::int64_t offset, std::int64_t stop) {
  const std::int64_t window_to = window_from_ + static_cast<std::int64_t>(window_size_);
  std::int64_t read_to = offset;
  line_.clear();
  if (offset >= window_from_ && offset < window_to) {
    const std::string_view in_window = std::string_view(window_).substr(
        static_cast<std::size_t>(offset - window_from_),
        static_cast<std::size_t>(std::min(stop, window_to) - offset));
    const std::size_t end = in_window.find('\n');
    if (end != std::string_view::npos) return in_window.substr(0, end);
    if (window_to >= stop) {
      read_to = stop;
    } else {
      line_.assign(in_window);
      read_to = window_to;
    }
  }
  // The rest from the file, in reads that double, up to a line feed or `stop`.
  std::int64_t length = FIRST_LINE_READ;
  while (read_to < stop) {
    const std::int64_t piece = std::min(length, stop - read_to);
    const std::size_t had = line_.size();
    line_.resize(had + static_cast<std::size_t>(piece));
    if (!read(records_, line_.data() + had, static_cast<std::size_t>(piece), read_to)) {
      failed_ = true;
      return NO_LINE;
    }
    read_to += piece;
    length *= 2;
    const void* end = std::memchr(line_.data() + had, '\n', static_cast<std::size_t>(piece));
    if (end) {
      return std::string_view(line_).substr(
          0, static_cast<std::size_t>(static_cast<const char*>(end) - line_.data()));
    }
  }
  // No line feed before `stop`: the file's last line, unended, when it is short enough for a
  // record; else too long a record. (A line that counted is always behind a line feed.)
  if (stop == limit_ && stop - offset <= MAX_RECORD_BYTES) {
    if (line_.empty() && offset >= window_from_ && stop <= window_to) {
      return std::string_view(window_).substr(static_cast<std::size_t>(offset - window_from_),
                                              static_cast<std::size_t>(stop - offset));
    }
    return std::string_view(line_);
  }
  return NO_LINE;
}

}  // namespace buffer
