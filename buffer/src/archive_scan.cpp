#include "buffer/archive_scan.h"

#include <algorithm>
#include <utility>

#include "buffer/archive.h"
#include "buffer/archive_format.h"
#include "buffer/record.h"
#include "file_io.h"

namespace buffer {
namespace {

constexpr std::size_t ENTRY_WIDTH = static_cast<std::size_t>(ARCHIVE_INDEX_ENTRY_WIDTH);
// Entries read at once: few for a record near the end, more the further back a reader goes;
// and the most bytes of records read with them in one go.
constexpr std::int64_t FIRST_BLOCK_RECORDS = 256;
constexpr std::int64_t LARGEST_BLOCK_RECORDS = 4096;
constexpr std::int64_t BLOCK_BYTES = std::int64_t{4} << 20;

common::File opened(const std::string& path) {
  detail::FileHandle handle = detail::open_for_reading(path);
  return std::move(handle.get());
}

}  // namespace

archive_reader_backwards::archive_reader_backwards(std::string_view buffername,
                                                   reader_window_sizes /*sizes*/)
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
}

std::optional<archive_reader_backwards::record_line> archive_reader_backwards::next() {
  if (failed_ || next_ < 0) return std::nullopt;
  if (next_ < low_ && !read_block()) {
    failed_ = true;
    return std::nullopt;
  }
  const std::int64_t position = next_--;
  return record_line{position, line_at(offsets_[static_cast<std::size_t>(position - low_)])};
}

bool archive_reader_backwards::read(const common::File& file, char* data, std::size_t length,
                                    std::int64_t offset) {
  ++reads_;
  bytes_read_ += static_cast<std::int64_t>(length);
  return detail::read_at(file, data, length, offset);
}

bool archive_reader_backwards::read_block() {
  const std::int64_t high = low_;
  const std::int64_t low = std::max<std::int64_t>(high - block_records_, 0);
  block_records_ = std::min(block_records_ * 2, LARGEST_BLOCK_RECORDS);
  // The buffers only grow, so they are not filled anew for each block.
  const auto entry_bytes = static_cast<std::size_t>(high - low) * ENTRY_WIDTH;
  if (entries_.size() < entry_bytes) entries_.resize(entry_bytes);
  if (!read(index_, entries_.data(), entry_bytes, low * ARCHIVE_INDEX_ENTRY_WIDTH)) {
    return false;
  }
  offsets_.clear();
  for (std::size_t at = 0; at < entry_bytes; at += ENTRY_WIDTH) {
    offsets_.push_back(parse_index_entry(std::string_view(entries_).substr(at, ENTRY_WIDTH)));
  }
  low_ = low;

  // The block's records in one read when its oldest entry leaves a range of sane size; each
  // record is otherwise read on its own.
  bytes_size_ = 0;
  bytes_from_ = 0;
  const std::optional<std::int64_t>& oldest = offsets_.front();
  if (oldest && *oldest < limit_) {
    const std::int64_t from = std::max<std::int64_t>(*oldest - 1, 0);
    if (limit_ - from <= BLOCK_BYTES) {
      const auto size = static_cast<std::size_t>(limit_ - from);
      if (bytes_.size() < size) bytes_.resize(size);
      if (read(records_, bytes_.data(), size, from)) {
        bytes_from_ = from;
        bytes_size_ = size;
      }
    }
  }
  return true;
}

std::optional<std::string_view> archive_reader_backwards::line_at(
    const std::optional<std::int64_t>& offset) {
  if (!offset || *offset >= limit_) return std::nullopt;
  // From the byte before the line, which tells whether a line starts here, to the next line
  // that counted, or one byte past the longest record.
  const std::int64_t from = std::max<std::int64_t>(*offset - 1, 0);
  const std::int64_t stop = std::min(limit_, *offset + MAX_RECORD_BYTES + 1);
  std::string_view view;
  if (from >= bytes_from_ && stop <= bytes_from_ + static_cast<std::int64_t>(bytes_size_)) {
    view = std::string_view(bytes_).substr(static_cast<std::size_t>(from - bytes_from_),
                                           static_cast<std::size_t>(stop - from));
  } else {
    one_.resize(static_cast<std::size_t>(stop - from));
    if (!read(records_, one_.data(), one_.size(), from)) return std::nullopt;
    view = one_;
  }
  if (*offset > 0) {
    if (view.front() != '\n') return std::nullopt;
    view.remove_prefix(1);
  }
  const bool reaches_limit = stop == limit_;
  limit_ = *offset;
  const std::size_t end = view.find('\n');
  if (end != std::string_view::npos) return view.substr(0, end);
  // No line end before the next line: the file's last line, unended; else too long a record.
  if (reaches_limit) return view;
  return std::nullopt;
}

}  // namespace buffer
