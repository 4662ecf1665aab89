/*
 * Implements File and the path functions on POSIX descriptors. Reads and positioned writes hand
 * their offset to pread and pwrite; append either leaves the place to the system, when the file
 * was opened for append, or keeps its own place in append_offset_. Failures are reported through
 * the error code passed in, which each such function clears first. A File owns its descriptor:
 * closing, destroying or assigning over it releases the descriptor and the lock that try_lock took
 * with it.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "common/file.h"

namespace common {

static_assert(sizeof(off_t) == 8, "files need 64-bit offsets");

namespace {

// To be called straight after the failing call, since a later library call may overwrite errno.
std::error_code last_error() { return {errno, std::generic_category()}; }

int descriptor(std::intptr_t handle) { return static_cast<int>(handle); }

int open_flags(File::Mode mode) {
  switch (mode) {
    case File::Mode::read:
      // Not blocking, so that a FIFO without a writer is refused instead of waiting forever.
      return O_RDONLY | O_NONBLOCK;
    case File::Mode::append:
      // O_APPEND makes the system move each write to the end as it stands at that moment, so
      // processes appending to one log do not overwrite each other.
      return O_RDWR | O_APPEND | O_CREAT;
    case File::Mode::write_truncate:
      return O_WRONLY | O_CREAT | O_TRUNC;
    case File::Mode::read_write_truncate:
      return O_RDWR | O_CREAT | O_TRUNC;
    case File::Mode::create_new:
      // O_EXCL fails with EEXIST when the name is taken, even by a dangling link;
      // FileReplacement's constructor then tries another name.
      return O_RDWR | O_CREAT | O_EXCL;
  }
  return O_RDONLY;
}

}  // namespace

// The source is left closed, so its destructor does not close the descriptor that now belongs
// here.
File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, INVALID_HANDLE)),
      appends_at_end_(std::exchange(other.appends_at_end_, false)),
      append_offset_(std::exchange(other.append_offset_, 0)) {}

File& File::operator=(File&& other) noexcept {
  // Without this test a self-move would close the descriptor it is about to keep.
  if (this != &other) {
    if (is_open()) ::close(descriptor(handle_));
    handle_ = std::exchange(other.handle_, INVALID_HANDLE);
    appends_at_end_ = std::exchange(other.appends_at_end_, false);
    append_offset_ = std::exchange(other.append_offset_, 0);
  }
  return *this;
}

File::~File() {
  if (is_open()) ::close(descriptor(handle_));
}

File File::open(const std::filesystem::path& path, Mode mode, std::error_code& error) {
  error.clear();
  int fd;
  do {
    // Created with the default mode so that the umask applies, as for any new file.
    fd = ::open(path.c_str(), open_flags(mode) | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    error = last_error();
    return File();
  }
  // The File owns fd from here on, so the early returns below close it; error has its copy of
  // errno by then.
  File file(fd, mode == Mode::append);
  if (mode == Mode::read) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
      error = last_error();
      return File();
    }
    // The type is asked of the open descriptor and not of the path, so it describes the very file
    // that will be read.
    if (!S_ISREG(status.st_mode)) {
      error = std::make_error_code(S_ISDIR(status.st_mode) ? std::errc::is_a_directory
                                                           : std::errc::not_supported);
      return File();
    }
    // Reads of a regular file never block; the flag is cleared for clarity all the same.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  return file;
}

// A single request, which may give fewer bytes than asked. Zero without an error means the end of
// the file, and read_at stops its loop on that.
std::size_t File::read_once_at(char* data, std::size_t length, std::int64_t offset,
                               std::error_code& error) const {
  error.clear();
  if (!is_open()) {
    error = std::make_error_code(std::errc::bad_file_descriptor);
    return 0;
  }
  if (offset < 0) {
    error = std::make_error_code(std::errc::invalid_argument);
    return 0;
  }
  ssize_t got;
  do {
    got = ::pread(descriptor(handle_), data, length, static_cast<off_t>(offset));
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    error = last_error();
    return 0;
  }
  return static_cast<std::size_t>(got);
}

void File::write_at(std::string_view bytes, std::int64_t offset, std::error_code& error) {
  error.clear();
  if (!is_open()) {
    error = std::make_error_code(std::errc::bad_file_descriptor);
    return;
  }
  if (offset < 0) {
    error = std::make_error_code(std::errc::invalid_argument);
    return;
  }
  std::size_t done = 0;
  // pwrite may take only part of the bytes. With 10 bytes for offset 100 and a first write of 4,
  // the next round writes 6 bytes at 104. After an error the pieces already written stay in the
  // file.
  while (done < bytes.size()) {
    const ssize_t put = ::pwrite(descriptor(handle_), bytes.data() + done, bytes.size() - done,
                                 static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (put < 0) {
      if (errno == EINTR) continue;
      error = last_error();
      return;
    }
    done += static_cast<std::size_t>(put);
  }
}

void File::append(std::string_view bytes, std::error_code& error) {
  error.clear();
  if (!is_open()) {
    error = std::make_error_code(std::errc::bad_file_descriptor);
    return;
  }
  const int fd = descriptor(handle_);
  if (!appends_at_end_) {
    write_at(bytes, append_offset_, error);
    // Moves only once all the bytes are written, so an append after a failed one starts at the
    // same place again.
    if (!error) append_offset_ += static_cast<std::int64_t>(bytes.size());
    return;
  }
  // Usually one write takes everything. After a short write the rest goes out separately, and
  // another writer's bytes may land in between.
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      error = last_error();
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

std::int64_t File::size(std::error_code& error) const { return status(error).size; }

std::int64_t File::end_offset(std::error_code& error) const {
  error.clear();
  if (!is_open()) {
    error = std::make_error_code(std::errc::bad_file_descriptor);
    return 0;
  }
  // Reads and writes name their offsets, so moving the descriptor's own offset is harmless.
  const off_t end = ::lseek(descriptor(handle_), 0, SEEK_END);
  if (end < 0) {
    error = last_error();
    return 0;
  }
  return end;
}

// A length past the present end extends the file with zero bytes. append_offset_ keeps its value
// either way.
void File::truncate(std::int64_t length, std::error_code& error) {
  error.clear();
  if (!is_open()) {
    error = std::make_error_code(std::errc::bad_file_descriptor);
    return;
  }
  int result;
  do {
    result = ::ftruncate(descriptor(handle_), static_cast<off_t>(length));
  } while (result != 0 && errno == EINTR);
  if (result != 0) error = last_error();
}

// FileReplacement::commit calls this before the rename, so that the target's name does not come to
// stand for bytes that are not yet on the disk.
void File::sync(std::error_code& error) {
  error.clear();
  if (!is_open()) {
    error = std::make_error_code(std::errc::bad_file_descriptor);
  } else if (::fsync(descriptor(handle_)) != 0) {
    error = last_error();
  }
}

bool File::is_regular(std::error_code& error) const { return status(error).regular; }

File::Status File::status(std::error_code& error) const {
  error.clear();
  struct stat status {};
  if (!is_open()) {
    error = std::make_error_code(std::errc::bad_file_descriptor);
  } else if (::fstat(descriptor(handle_), &status) != 0) {
    error = last_error();
  } else {
    // One fstat supplies type, size and identity, so the three belong to the same moment.
    return {S_ISREG(status.st_mode),
            static_cast<std::int64_t>(status.st_size),
            {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)}};
  }
  return {};
}

// Follows links in `other`, and answers false when nothing is there any more. Inode numbers are
// unique only within a device, so both are compared; the open descriptor keeps this file's inode
// from being reused meanwhile.
bool File::is_same_file(const std::filesystem::path& other) const {
  if (!is_open()) return false;
  struct stat mine {};
  struct stat theirs {};
  if (::fstat(descriptor(handle_), &mine) != 0 || ::stat(other.c_str(), &theirs) != 0) {
    return false;
  }
  return mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

void File::take_permissions_of(const std::filesystem::path& source, std::error_code& error) {
  error.clear();
  struct stat status {};
  // No source to copy from is no error: a target written for the first time keeps the mode that
  // open gave the new file.
  if (::stat(source.c_str(), &status) != 0) return;
  if (!is_open()) {
    error = std::make_error_code(std::errc::bad_file_descriptor);
  } else if (::fchmod(descriptor(handle_), status.st_mode & 07777) != 0) {
    error = last_error();
  }
}

bool File::try_lock(std::error_code& error) {
  error.clear();
  if (!is_open()) {
    error = std::make_error_code(std::errc::bad_file_descriptor);
    return false;
  }
  // flock belongs to the open file, not to the process: two Files of one process exclude each
  // other, which fcntl's record locks would not do.
  int result;
  do {
    result = ::flock(descriptor(handle_), LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return true;
  // EWOULDBLOCK means that someone else holds the lock: false, with no error. Other codes mean
  // that locking itself failed, and FileReplacement's constructor relies on the difference to go
  // on unlocked.
  if (errno != EWOULDBLOCK) error = last_error();
  return false;
}

void File::close(std::error_code& error) {
  error.clear();
  if (!is_open()) return;
  // The handle is cleared first, so that neither a second close nor the destructor touches a
  // number the system may have given out again.
  const int fd = descriptor(std::exchange(handle_, INVALID_HANDLE));
  appends_at_end_ = false;
  append_offset_ = 0;
  // The descriptor is released even when close reports an error (Linux leaves it closed).
  if (::close(fd) != 0 && errno != EINTR) error = last_error();
}

bool is_regular_file(const std::filesystem::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// A name that is already gone counts as removed. For a link, the link goes and its target stays.
void remove_file(const std::filesystem::path& path, std::error_code& error) {
  error.clear();
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) error = last_error();
}

void rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to,
                      std::error_code& error) {
  error.clear();
  // Replaces `to` in one step, so a reader opening it finds the old file or the new one. Both
  // names must be on one file system, which holds for a temporary made beside its target.
  if (::rename(from.c_str(), to.c_str()) != 0) {
    error = last_error();
    return;
  }
  // Makes the rename itself durable; a folder that cannot be synced is no reason to fail.
  const std::filesystem::path folder = to.parent_path();
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace common
