#pragma once
// A file opened for raw byte access with 64-bit offsets. One logical position, as with an
// ordinary file handle; reads of a read-only file go through a small buffer so that walking
// many short records costs few system calls. Only regular files open for reading (a FIFO or a
// device is refused). Every failure of the operating system is thrown as
// std::filesystem::filesystem_error carrying the path and the system's error code.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "common/file.h"

namespace bramblet {

class BinaryFile {
 public:
  enum class Mode {
    read,                 // "rb": must exist, read-only
    write_truncate,       // "wb": created or truncated, write-only
    read_write_truncate,  // "w+b": created or truncated, readable and writable
  };

  BinaryFile() = default;
  BinaryFile(const std::filesystem::path& path, Mode mode);
  BinaryFile(BinaryFile&& other) noexcept;
  BinaryFile& operator=(BinaryFile&& other) noexcept;
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;
  ~BinaryFile();

  bool is_open() const { return file_.is_open(); }
  const std::filesystem::path& path() const { return path_; }

  // Closes the file; a no-op when it is not open.
  void close();

  // Reads up to `count` bytes at the position; fewer only when the file ends first.
  std::size_t read(char* destination, std::size_t count);
  // Reads up to `count` bytes, never reserving more than the file still holds.
  std::string read_at_most(std::int64_t count);

  void write(std::string_view bytes);

  // Moves to an absolute offset; an offset past the end is allowed, as with lseek.
  void seek(std::int64_t offset);
  std::int64_t tell() const { return position_; }
  // The file's size as the system reports it now.
  std::int64_t size() const;
  // The offset of the file's end as seeking there finds it; unlike size(), this fails for files
  // that cannot tell their end (many pseudo-files).
  std::int64_t end_offset() const;
  void truncate(std::int64_t length);
  // Whether `other` names this very file (same device and inode), however it is spelled.
  bool is_same_file(const std::filesystem::path& other) const;

 private:
  [[noreturn]] void fail(const char* what, std::error_code error) const;
  std::size_t read_direct(char* destination, std::size_t count, std::int64_t offset);
  void invalidate_buffer() { buffer_length_ = 0; }

  common::File file_;
  std::filesystem::path path_;
  std::int64_t position_ = 0;
  bool buffered_ = false;
  std::unique_ptr<char[]> buffer_;
  std::int64_t buffer_offset_ = 0;
  std::size_t buffer_length_ = 0;
};

}  // namespace bramblet
