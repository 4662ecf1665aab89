#pragma once
// Plain POSIX file access for the archive and the snapshot: sizes, positioned reads, appends
// and whole-file replacement through a temporary file.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace buffer::detail {

// The size of a regular file; nothing when it is missing, not a regular file or cannot be
// measured.
std::optional<std::int64_t> regular_file_size(const std::string& path);
bool path_exists(const std::string& path);

// Reads exactly `length` bytes at `offset`; false when fewer are there or the read fails.
bool read_at(int fd, char* data, std::size_t length, std::int64_t offset);
// Writes all bytes; false on failure.
bool write_all(int fd, std::string_view bytes);

// A file descriptor closed when it goes out of scope.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) {
      close();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  ~FileHandle();
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now; false when the close reported an error.
  bool close();

 private:
  int fd_ = -1;
};

FileHandle open_for_reading(const std::string& path);
FileHandle open_for_appending(const std::string& path);

// Replaces the file whole: a temporary file beside it, then a rename, so a reader (or a process
// that ends meanwhile) sees the old bytes or the new ones. Raises std::system_error.
void replace_file(const std::string& path, std::string_view bytes);
// The same, with the bytes written by `write` to the temporary file's descriptor; `write`
// returns false when it could not produce them all.
void replace_file_with(const std::string& path, const std::function<bool(int fd)>& write);

// The whole file; nothing when it cannot be read.
std::optional<std::string> read_whole_file(const std::string& path);

}  // namespace buffer::detail
