#pragma once
// File access for the archive and the snapshot, on common's platform layer: sizes, positioned
// reads, appends and whole-file replacement through common's one replacement path (a synced
// temporary renamed over the file; temporaries of killed writers are removed at the next write).
// Only regular files are read: a FIFO or a device counts as no file.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/file.h"

namespace buffer::detail {

// The size of a regular file, measured on the opened file; nothing when it is missing, not a
// regular file or cannot be measured.
std::optional<std::int64_t> regular_file_size(const std::string& path);
bool path_exists(const std::string& path);

// The size of an open regular file; nothing when it is no regular file or cannot be measured.
std::optional<std::int64_t> open_file_size(const common::File& file);
// The size and identity of an open regular file, from one query; nothing when it is no regular
// file or cannot be measured.
std::optional<common::File::Status> open_file_status(const common::File& file);
// Reads exactly `length` bytes at `offset`; false when fewer are there or the read fails.
bool read_at(const common::File& file, char* data, std::size_t length, std::int64_t offset);
// Writes all bytes (at the end for a file opened for appending, else after what was written
// through it before); false on failure.
bool write_all(common::File& file, std::string_view bytes);

// An open file, closed when it goes out of scope.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(common::File file) : file_(std::move(file)) {}
  common::File& get() { return file_; }
  const common::File& get() const { return file_; }
  bool valid() const { return file_.is_open(); }
  // Closes now; false when the close reported an error.
  bool close();

 private:
  common::File file_;
};

// Nothing open (an invalid handle) when the file is missing or not a regular file.
FileHandle open_for_reading(const std::string& path);
// Created when missing.
FileHandle open_for_appending(const std::string& path);

// Replaces the file whole, so a reader (or a process that ends meanwhile) sees the old bytes or
// the new ones. Raises std::system_error.
void replace_file(const std::string& path, std::string_view bytes);
// The same, with the bytes written by `write` to the temporary file; `write` returns false when
// it could not produce them all.
void replace_file_with(const std::string& path, const std::function<bool(common::File&)>& write);

// The whole of a regular file; nothing when it cannot be read.
std::optional<std::string> read_whole_file(const std::string& path);

}  // namespace buffer::detail
