/*
 * Reads and writes one file by offset for the archive code. The position is kept here and handed
 * to common::File with each read or write, so seeking just changes a number. A file opened for
 * reading goes through a 64 KiB window, which read() fills on demand and tracks by its file offset
 * and length; write() and truncate() call invalidate_buffer() before they change the file. Error
 * codes from common::File become filesystem_error carrying the path.
 */
#include "binary_file.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

namespace bramblet {

namespace {

constexpr std::size_t READ_BUFFER_SIZE = 64 * 1024;

common::File::Mode file_mode(BinaryFile::Mode mode) {
  switch (mode) {
    case BinaryFile::Mode::read:
      return common::File::Mode::read;
    case BinaryFile::Mode::write_truncate:
      return common::File::Mode::write_truncate;
    case BinaryFile::Mode::read_write_truncate:
      return common::File::Mode::read_write_truncate;
  }
  return common::File::Mode::read;
}

std::error_code not_open() { return std::make_error_code(std::errc::bad_file_descriptor); }

}  // namespace

BinaryFile::BinaryFile(const std::filesystem::path& path, Mode mode) : path_(path) {
  std::error_code error;
  file_ = common::File::open(path, file_mode(mode), error);
  if (error) fail("cannot open file", error);
  // The writable modes read straight from the file, so get_files_added() gets the count that
  // set_files_added() last wrote there.
  buffered_ = mode == Mode::read;
}

BinaryFile::BinaryFile(BinaryFile&& other) noexcept { *this = std::move(other); }

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
  if (this != &other) {
    file_ = std::move(other.file_);
    path_ = std::move(other.path_);
    position_ = std::exchange(other.position_, 0);
    buffered_ = std::exchange(other.buffered_, false);
    buffer_ = std::move(other.buffer_);
    buffer_offset_ = std::exchange(other.buffer_offset_, 0);
    // The length drops to 0 along with the buffer moved away, because read() takes a nonzero
    // length to mean that buffer_ holds bytes.
    buffer_length_ = std::exchange(other.buffer_length_, 0);
  }
  return *this;
}

BinaryFile::~BinaryFile() = default;

void BinaryFile::fail(const char* what, std::error_code error) const {
  throw std::filesystem::filesystem_error(what, path_, error);
}

void BinaryFile::close() {
  if (!file_.is_open()) return;
  position_ = 0;
  buffer_.reset();
  buffer_length_ = 0;
  // The handle is released even when the close reports an error.
  std::error_code error;
  file_.close(error);
  if (error) fail("cannot close file", error);
}

std::size_t BinaryFile::read_direct(char* destination, std::size_t count, std::int64_t offset) {
  std::error_code error;
  const std::size_t got = file_.read_at(destination, count, offset, error);
  if (error) fail("cannot read file", error);
  return got;
}

std::size_t BinaryFile::read(char* destination, std::size_t count) {
  if (!file_.is_open()) fail("cannot read file", not_open());
  // A read at least as large as the window gains nothing from it and goes directly into the
  // destination.
  if (!buffered_ || count >= READ_BUFFER_SIZE) {
    const std::size_t got = read_direct(destination, count, position_);
    position_ += static_cast<std::int64_t>(got);
    return got;
  }
  std::size_t done = 0;
  // Each round copies what the window holds at the position and refills it there when the position
  // lies outside. With the window at 0 to 65536 and the position at 65530, a 16-byte read takes 6
  // bytes, refills at 65536 and takes the other 10.
  while (done < count) {
    const bool inside = buffer_length_ > 0 && position_ >= buffer_offset_ &&
                        position_ < buffer_offset_ + static_cast<std::int64_t>(buffer_length_);
    if (!inside) {
      if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(READ_BUFFER_SIZE);
      buffer_offset_ = position_;
      buffer_length_ = read_direct(buffer_.get(), READ_BUFFER_SIZE, position_);
      // End of file: the caller gets a short count and no exception, which index_entries() relies
      // on to recognise a record cut short.
      if (buffer_length_ == 0) break;
    }
    const auto skip = static_cast<std::size_t>(position_ - buffer_offset_);
    const std::size_t take = std::min(count - done, buffer_length_ - skip);
    std::memcpy(destination + done, buffer_.get() + skip, take);
    done += take;
    position_ += static_cast<std::int64_t>(take);
  }
  return done;
}

std::string BinaryFile::read_at_most(std::int64_t count) {
  const std::int64_t available = std::max<std::int64_t>(0, size() - position_);
  // Sized by what the file still holds, so a recorded length cannot force a huge allocation: a
  // count of 1000 with 300 bytes left gives 300. A negative count, or a position past the end,
  // gives an empty string.
  std::string bytes(static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, available)), '\0');
  bytes.resize(read(bytes.data(), bytes.size()));
  return bytes;
}

void BinaryFile::write(std::string_view bytes) {
  if (!file_.is_open()) fail("cannot write file", not_open());
  invalidate_buffer();
  std::error_code error;
  file_.write_at(bytes, position_, error);
  if (error) fail("cannot write file", error);
  // Moves on only after success; when write_at fails, the position still marks where these bytes
  // were to begin.
  position_ += static_cast<std::int64_t>(bytes.size());
}

void BinaryFile::seek(std::int64_t offset) {
  if (!file_.is_open()) fail("cannot seek in file", not_open());
  if (offset < 0) fail("cannot seek in file", std::make_error_code(std::errc::invalid_argument));
  // Going past the end is accepted, and a later read there returns 0 bytes. The window is kept, so
  // a short hop inside it needs no new read.
  position_ = offset;
}

std::int64_t BinaryFile::size() const {
  std::error_code error;
  const std::int64_t size = file_.size(error);
  if (error) fail("cannot inspect file", error);
  return size;
}

std::int64_t BinaryFile::end_offset() const {
  std::error_code error;
  const std::int64_t end = file_.end_offset(error);
  if (error) fail("cannot seek in file", error);
  return end;
}

// Leaves the position where it was, possibly beyond the new end, so begin_entry() seeks to
// complete_end before it writes.
void BinaryFile::truncate(std::int64_t length) {
  if (!file_.is_open()) fail("cannot truncate file", not_open());
  invalidate_buffer();
  std::error_code error;
  file_.truncate(length, error);
  if (error) fail("cannot truncate file", error);
}

bool BinaryFile::is_same_file(const std::filesystem::path& other) const {
  return file_.is_same_file(other);
}

}  // namespace bramblet
