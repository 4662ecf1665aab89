#include "bramblet/binary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace bramblet {

static_assert(sizeof(off_t) == 8, "archive offsets need a 64-bit off_t");

namespace {

constexpr std::size_t READ_BUFFER_SIZE = 64 * 1024;

int open_flags(BinaryFile::Mode mode) {
  switch (mode) {
    case BinaryFile::Mode::read:
      return O_RDONLY;
    case BinaryFile::Mode::write_truncate:
      return O_WRONLY | O_CREAT | O_TRUNC;
    case BinaryFile::Mode::read_write_truncate:
      return O_RDWR | O_CREAT | O_TRUNC;
  }
  return O_RDONLY;
}

}  // namespace

BinaryFile::BinaryFile(const std::filesystem::path& path, Mode mode) : path_(path) {
  int fd;
  do {
    fd = ::open(path.c_str(), open_flags(mode) | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) fail("cannot open file", errno);
  fd_ = fd;
  // A directory opens read-only on POSIX; refuse it here, as other platforms do.
  struct stat status {};
  if (::fstat(fd_, &status) != 0) {
    const int error = errno;
    close();
    fail("cannot inspect file", error);
  }
  if (S_ISDIR(status.st_mode)) {
    close();
    fail("cannot open file", EISDIR);
  }
  buffered_ = mode == Mode::read;
}

BinaryFile::BinaryFile(BinaryFile&& other) noexcept { *this = std::move(other); }

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    position_ = std::exchange(other.position_, 0);
    buffered_ = std::exchange(other.buffered_, false);
    buffer_ = std::move(other.buffer_);
    buffer_offset_ = std::exchange(other.buffer_offset_, 0);
    buffer_length_ = std::exchange(other.buffer_length_, 0);
  }
  return *this;
}

BinaryFile::~BinaryFile() {
  if (fd_ >= 0) ::close(fd_);
}

void BinaryFile::fail(const char* what, int error) const {
  throw std::filesystem::filesystem_error(what, path_,
                                          std::error_code(error, std::generic_category()));
}

void BinaryFile::close() {
  if (fd_ < 0) return;
  const int fd = std::exchange(fd_, -1);
  position_ = 0;
  buffer_.reset();
  buffer_length_ = 0;
  // The descriptor is released even when close reports an error (POSIX leaves it closed on Linux).
  if (::close(fd) != 0 && errno != EINTR) fail("cannot close file", errno);
}

std::size_t BinaryFile::read_direct(char* destination, std::size_t count, std::int64_t offset) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got =
        ::pread(fd_, destination + done, count - done, offset + static_cast<std::int64_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      fail("cannot read file", errno);
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::size_t BinaryFile::read(char* destination, std::size_t count) {
  if (fd_ < 0) fail("cannot read file", EBADF);
  if (!buffered_ || count >= READ_BUFFER_SIZE) {
    const std::size_t got = read_direct(destination, count, position_);
    position_ += static_cast<std::int64_t>(got);
    return got;
  }
  std::size_t done = 0;
  while (done < count) {
    const bool inside = buffer_length_ > 0 && position_ >= buffer_offset_ &&
                        position_ < buffer_offset_ + static_cast<std::int64_t>(buffer_length_);
    if (!inside) {
      if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(READ_BUFFER_SIZE);
      buffer_offset_ = position_;
      buffer_length_ = read_direct(buffer_.get(), READ_BUFFER_SIZE, position_);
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
  std::string bytes(static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, available)), '\0');
  bytes.resize(read(bytes.data(), bytes.size()));
  return bytes;
}

void BinaryFile::write(std::string_view bytes) {
  if (fd_ < 0) fail("cannot write file", EBADF);
  invalidate_buffer();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                 position_ + static_cast<std::int64_t>(done));
    if (put < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      position_ += static_cast<std::int64_t>(done);
      fail("cannot write file", error);
    }
    done += static_cast<std::size_t>(put);
  }
  position_ += static_cast<std::int64_t>(done);
}

void BinaryFile::seek(std::int64_t offset) {
  if (fd_ < 0) fail("cannot seek in file", EBADF);
  if (offset < 0) fail("cannot seek in file", EINVAL);
  position_ = offset;
}

std::int64_t BinaryFile::size() const {
  if (fd_ < 0) fail("cannot inspect file", EBADF);
  struct stat status {};
  if (::fstat(fd_, &status) != 0) fail("cannot inspect file", errno);
  return status.st_size;
}

std::int64_t BinaryFile::end_offset() const {
  if (fd_ < 0) fail("cannot seek in file", EBADF);
  // Reads and writes name their offsets, so moving the descriptor's own offset is harmless.
  const off_t end = ::lseek(fd_, 0, SEEK_END);
  if (end < 0) fail("cannot seek in file", errno);
  return end;
}

void BinaryFile::truncate(std::int64_t length) {
  if (fd_ < 0) fail("cannot truncate file", EBADF);
  invalidate_buffer();
  int result;
  do {
    result = ::ftruncate(fd_, length);
  } while (result != 0 && errno == EINTR);
  if (result != 0) fail("cannot truncate file", errno);
}

bool BinaryFile::is_same_file(const std::filesystem::path& other) const {
  if (fd_ < 0) return false;
  struct stat mine {};
  struct stat theirs {};
  if (::fstat(fd_, &mine) != 0 || ::stat(other.c_str(), &theirs) != 0) return false;
  return mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

}  // namespace bramblet
