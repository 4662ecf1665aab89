#pragma once
// An open file of the operating system, the one file handle of this project.
//
// Contract:
// - Files are opened in binary mode and never inherited by child processes. Other processes and
//   threads may read, write, rename and remove a file while it is open here. Windows alone
//   refuses to rename another file over one that is open (rename_replacing then fails with
//   permission_denied): replace a file only when this process has closed it.
// - Mode::read opens only regular files: a FIFO, a device or a folder is refused (a FIFO without
//   a writer never blocks the opening), with std::errc::is_a_directory for a folder and
//   std::errc::not_supported for anything else that is not a regular file.
// - Offsets and sizes are 64-bit. Reads and writes name their offset; there is no shared file
//   position, so threads may read one File at once.
// - Every operation that can fail has a form that reports through a std::error_code and never
//   raises (except std::bad_alloc). The code is the portable errno value where one exists.
//   A moved-from or closed File reports std::errc::bad_file_descriptor.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace common {

class File {
 public:
  enum class Mode {
    read,                 // must exist and be a regular file; read-only
    append,               // created when missing; every write goes to the end; also readable
    write_truncate,       // created or emptied; write-only
    read_write_truncate,  // created or emptied; readable and writable
    create_new,           // created, and fails with file_exists when the name is taken;
                          // readable and writable
  };

  File() = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  // Closes the file, ignoring a failure of the close.
  ~File();

  // Opens `path`; an invalid File and the reason on failure.
  static File open(const std::filesystem::path& path, Mode mode, std::error_code& error);

  bool is_open() const { return handle_ != INVALID_HANDLE; }

  // Reads up to `length` bytes at `offset`; fewer only when the file ends first.
  std::size_t read_at(char* data, std::size_t length, std::int64_t offset,
                      std::error_code& error) const;
  // The same with one request to the system, for a few bytes: of a regular file, fewer come back
  // only where the file ends, so one byte more than expected also tells whether the file ends
  // there, with no size query. Other files may give fewer anywhere.
  std::size_t read_once_at(char* data, std::size_t length, std::int64_t offset,
                           std::error_code& error) const;
  // Writes all of `bytes` at `offset` (not for Mode::append).
  void write_at(std::string_view bytes, std::int64_t offset, std::error_code& error);
  // Writes all of `bytes` at the end of the file (Mode::append: one write per call, so lines of
  // several writers never interleave), or after what this File wrote before (other modes).
  void append(std::string_view bytes, std::error_code& error);
  // The size the system reports for the open file now.
  std::int64_t size(std::error_code& error) const;
  // The offset of the file's end as seeking finds it: fails where a file cannot tell its end.
  std::int64_t end_offset(std::error_code& error) const;
  void truncate(std::int64_t length, std::error_code& error);
  // Makes the written bytes durable.
  void sync(std::error_code& error);
  // Whether the open file is a regular file (not a FIFO, device or folder).
  bool is_regular(std::error_code& error) const;

  // Which file is open: two Files with equal identities hold the same file (while it exists;
  // the system may give a removed file's identity to a later one).
  struct Identity {
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    bool operator==(const Identity&) const = default;
  };
  struct Status {
    bool regular = false;  // as is_regular
    std::int64_t size = 0;
    Identity identity;
  };
  // What is_regular, size and the identity tell, from one query of the system.
  Status status(std::error_code& error) const;
  // Whether `other` names this very file, however it is spelled; false on any failure.
  bool is_same_file(const std::filesystem::path& other) const;
  // Gives the open file the permission bits of the file at `source`, where the system has such
  // bits; nothing happens when `source` is missing.
  void take_permissions_of(const std::filesystem::path& source, std::error_code& error);

  // An exclusive lock on the whole file that another File (in this process or another) cannot
  // take while this one holds it; false when someone else holds it. Released by close.
  bool try_lock(std::error_code& error);

  // Closes now and reports a failure of the close; the handle is released either way.
  void close(std::error_code& error);

 private:
  static constexpr std::intptr_t INVALID_HANDLE = -1;
  File(std::intptr_t handle, bool appends_at_end)
      : handle_(handle), appends_at_end_(appends_at_end) {}

  std::intptr_t handle_ = INVALID_HANDLE;
  bool appends_at_end_ = false;
  // Where append() writes next in the modes other than Mode::append.
  std::int64_t append_offset_ = 0;
};

// Whether `path` names a regular file (a FIFO, a device or a folder is no file), following
// symbolic links; false on any failure.
bool is_regular_file(const std::filesystem::path& path);

// The whole of a regular file, read through one open handle (its size measured on that handle);
// nothing when the file is missing, not a regular file, cannot be read, or is larger than
// `max_bytes`.
std::optional<std::string> read_regular_file(const std::filesystem::path& path,
                                             std::int64_t max_bytes = INT64_MAX);

// Removes a file; removing one that is already gone is success.
void remove_file(const std::filesystem::path& path, std::error_code& error);

// Renames `from` over `to`, replacing an existing file there in one step, durably.
void rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to,
                      std::error_code& error);

}  // namespace common
TARNWICK_EXPORT_END
