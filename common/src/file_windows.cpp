/*
 * Implements File and the path functions on Windows handles. access_of turns a mode into the
 * rights and the disposition for CreateFileW; after that, reads and writes name their place in an
 * OVERLAPPED, and both write_at and append go through write_pieces. Failures are reported through
 * the error code passed in, taken from the system's last error, which has to be read before
 * another call changes it. A File owns its handle, and a lock from try_lock goes when the handle
 * is closed.
 */
#include <windows.h>

#include <algorithm>
#include <utility>

#include "common/file.h"
#include "windows_error.h"

namespace common {

namespace {

using windows::last_error;

// Undoes the cast in File::open, which stores the HANDLE as an integer.
HANDLE native(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Every handle lets others read, write, rename and remove the file, as POSIX does: a replacement
// never fails because a reader has the file open.
constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Locks cover one byte at the far end of the offsets, which no read or write ever touches:
// Windows locks are mandatory, and a lock over the data would fail the readers of a file.
constexpr DWORD LOCK_OFFSET_LOW = 0xFFFFFFFEu;
// Together the halves give 0x7FFFFFFFFFFFFFFE, one below the largest signed 64-bit offset.
constexpr DWORD LOCK_OFFSET_HIGH = 0x7FFFFFFFu;

// One ReadFile or WriteFile moves at most this many bytes (its count is 32 bits).
constexpr std::size_t LARGEST_TRANSFER = 1u << 30;

// Splits an offset into the two 32-bit halves that the system takes: 4294967301, which is 2^32 +
// 5, gives Offset 5 and OffsetHigh 1.
OVERLAPPED at_offset(std::int64_t offset) {
  OVERLAPPED place{};
  place.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  place.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  return place;
}

// The two CreateFileW arguments that depend on the mode: what the handle may do, and what happens
// when the file exists or is missing.
struct Access {
  DWORD rights;
  DWORD disposition;
};

Access access_of(File::Mode mode) {
  switch (mode) {
    case File::Mode::read:
      return {GENERIC_READ, OPEN_EXISTING};
    case File::Mode::append:
      // FILE_APPEND_DATA without FILE_WRITE_DATA lets the handle add to the file but not overwrite
      // what is there. OPEN_ALWAYS creates a missing file and keeps the contents of an existing
      // one.
      return {GENERIC_READ | FILE_APPEND_DATA | SYNCHRONIZE, OPEN_ALWAYS};
    case File::Mode::write_truncate:
      // CREATE_ALWAYS creates a missing file and empties an existing one.
      return {GENERIC_WRITE, CREATE_ALWAYS};
    case File::Mode::read_write_truncate:
      return {GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS};
    case File::Mode::create_new:
      // CREATE_NEW fails when the name is taken, so two writers cannot end up with the same new
      // file.
      return {GENERIC_READ | GENERIC_WRITE, CREATE_NEW};
  }
  return {GENERIC_READ, OPEN_EXISTING};
}

bool is_folder(const std::filesystem::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, the folder bit too, so without the first test a
  // missing path would pass for a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A pipe or a console fails the type test. A folder's handle is of the disk type as well, so its
// attributes have to decide.
bool describes_regular_file(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information{};
  return ::GetFileType(handle) == FILE_TYPE_DISK &&
         ::GetFileInformationByHandle(handle, &information) &&
         (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A handle that asks nothing of the file but its identity; folders open too.
HANDLE open_for_identity(const std::filesystem::path& path) {
  // FILE_FLAG_BACKUP_SEMANTICS is what lets a folder open. As no rights are asked, a file that
  // another program holds without sharing it can be opened too.
  return ::CreateFileW(path.c_str(), 0, SHARE_ALL, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Writes all of `bytes` from `offset` on; with `to_end`, each piece goes to the file's end.
std::error_code write_pieces(HANDLE handle, std::string_view bytes, std::int64_t offset,
                             bool to_end) {
  // Text of 2.5 GiB goes out as pieces of 1, 1 and 0.5 GiB, and empty text writes nothing. After a
  // failure the pieces already written stay in the file.
  while (!bytes.empty()) {
    const auto piece = static_cast<DWORD>(std::min(bytes.size(), LARGEST_TRANSFER));
    OVERLAPPED place = at_offset(offset);
    if (to_end) {
      // Both halves all ones: the write goes to the end of the file, in one step.
      place.Offset = 0xFFFFFFFFu;
      place.OffsetHigh = 0xFFFFFFFFu;
    }
    DWORD written = 0;
    if (!::WriteFile(handle, bytes.data(), piece, &written, &place)) return last_error();
    // A success that moved no bytes would otherwise keep the loop going forever.
    if (written == 0) return std::make_error_code(std::errc::io_error);
    bytes.remove_prefix(written);
    offset += written;
  }
  return {};
}

}  // namespace

// Leaves the source without a handle, so that only one of the two closes it.
File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, INVALID_HANDLE)),
      appends_at_end_(std::exchange(other.appends_at_end_, false)),
      append_offset_(std::exchange(other.append_offset_, 0)) {}

File& File::operator=(File&& other) noexcept {
  // A self-move must not close the handle that it is about to keep.
  if (this != &other) {
    if (is_open()) ::CloseHandle(native(handle_));
    handle_ = std::exchange(other.handle_, INVALID_HANDLE);
    appends_at_end_ = std::exchange(other.appends_at_end_, false);
    append_offset_ = std::exchange(other.append_offset_, 0);
  }
  return *this;
}

File::~File() {
  if (is_open()) ::CloseHandle(native(handle_));
}

File File::open(const std::filesystem::path& path, Mode mode, std::error_code& error) {
  error.clear();
  // CreateFileW refuses to open a folder this way with a plain "access denied"; asking beforehand
  // gives the caller the real reason.
  if (mode == Mode::read && is_folder(path)) {
    error = std::make_error_code(std::errc::is_a_directory);
    return File();
  }
  const Access access = access_of(mode);
  // No security attributes: the handle is not inherited by child processes.
  const HANDLE handle = ::CreateFileW(path.c_str(), access.rights, SHARE_ALL, nullptr,
                                      access.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = last_error();
    return File();
  }
  // Owns the handle from here on, so the refusal below also closes it.
  File file(reinterpret_cast<std::intptr_t>(handle), mode == Mode::append);
  if (mode == Mode::read && !describes_regular_file(handle)) {
    error = std::make_error_code(std::errc::not_supported);
    return File();
  }
  return file;
}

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
  // On a handle opened without FILE_FLAG_OVERLAPPED this only names the starting place; ReadFile
  // still waits until it is done. Requests above LARGEST_TRANSFER are cut down to it, and read_at
  // asks for the rest.
  OVERLAPPED place = at_offset(offset);
  DWORD got = 0;
  if (!::ReadFile(native(handle_), data, static_cast<DWORD>(std::min(length, LARGEST_TRANSFER)),
                  &got, &place)) {
    // At or past the end a positioned read fails with this code, having read nothing.
    if (::GetLastError() != ERROR_HANDLE_EOF) error = last_error();
    return 0;
  }
  return got;
}

void File::write_at(std::string_view bytes, std::int64_t offset, std::error_code& error) {
  error.clear();
  if (!is_open()) {
    error = std::make_error_code(std::errc::bad_file_descriptor);
  } else if (offset < 0) {
    error = std::make_error_code(std::errc::invalid_argument);
  } else {
    error = write_pieces(native(handle_), bytes, offset, false);
  }
}

void File::append(std::string_view bytes, std::error_code& error) {
  error.clear();
  if (!is_open()) {
    error = std::make_error_code(std::errc::bad_file_descriptor);
    return;
  }
  // In append mode the offset passed here is ignored and each piece goes to the current end, so
  // text above 1 GiB may have another writer's bytes between its pieces. In the other modes
  // append_offset_ moves only after a full success, and an append after a failed one starts at the
  // same place again.
  error = write_pieces(native(handle_), bytes, append_offset_, appends_at_end_);
  if (!error && !appends_at_end_) append_offset_ += static_cast<std::int64_t>(bytes.size());
}

std::int64_t File::size(std::error_code& error) const {
  error.clear();
  LARGE_INTEGER size{};
  if (!is_open()) {
    error = std::make_error_code(std::errc::bad_file_descriptor);
  } else if (!::GetFileSizeEx(native(handle_), &size)) {
    error = last_error();
  } else {
    return size.QuadPart;
  }
  return 0;
}

std::int64_t File::end_offset(std::error_code& error) const {
  error.clear();
  if (!is_open()) {
    error = std::make_error_code(std::errc::bad_file_descriptor);
    return 0;
  }
  // Reads and writes name their offsets, so moving the handle's own position is harmless.
  LARGE_INTEGER end{};
  if (::GetFileType(native(handle_)) != FILE_TYPE_DISK ||
      !::SetFilePointerEx(native(handle_), LARGE_INTEGER{}, &end, FILE_END)) {
    // The type test can turn a handle away without leaving an error code behind. last_error()
    // would then read as success, so a reason is supplied.
    error =
        ::GetLastError() == NO_ERROR ? std::make_error_code(std::errc::invalid_seek) : last_error();
    return 0;
  }
  return end.QuadPart;
}

void File::truncate(std::int64_t length, std::error_code& error) {
  error.clear();
  if (!is_open()) {
    error = std::make_error_code(std::errc::bad_file_descriptor);
    return;
  }
  LARGE_INTEGER place{};
  place.QuadPart = length;
  // SetEndOfFile cuts or extends the file at the handle's position, so the position has to be set
  // first. Moving it disturbs no read or write, as those name their own offsets.
  if (!::SetFilePointerEx(native(handle_), place, nullptr, FILE_BEGIN) ||
      !::SetEndOfFile(native(handle_))) {
    error = last_error();
  }
}

void File::sync(std::error_code& error) {
  error.clear();
  if (!is_open()) {
    error = std::make_error_code(std::errc::bad_file_descriptor);
  } else if (!::FlushFileBuffers(native(handle_))) {
    error = last_error();
  }
}

bool File::is_regular(std::error_code& error) const {
  error.clear();
  if (!is_open()) {
    error = std::make_error_code(std::errc::bad_file_descriptor);
    return false;
  }
  return describes_regular_file(native(handle_));
}

File::Status File::status(std::error_code& error) const {
  error.clear();
  BY_HANDLE_FILE_INFORMATION information{};
  if (!is_open()) {
    error = std::make_error_code(std::errc::bad_file_descriptor);
  } else if (::GetFileType(native(handle_)) != FILE_TYPE_DISK) {
    // A device or a pipe, which has no file information to give: no regular file.
  } else if (!::GetFileInformationByHandle(native(handle_), &information)) {
    error = last_error();
  } else {
    // Joins two 32-bit halves: high 1 and low 5 give 4294967301. The cast comes before the shift
    // because shifting a 32-bit value by 32 is undefined.
    const auto wide = [](DWORD high, DWORD low) {
      return (static_cast<std::uint64_t>(high) << 32) | low;
    };
    const bool regular = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    return {regular,
            static_cast<std::int64_t>(wide(information.nFileSizeHigh, information.nFileSizeLow)),
            {information.dwVolumeSerialNumber,
             wide(information.nFileIndexHigh, information.nFileIndexLow)}};
  }
  return {};
}

bool File::is_same_file(const std::filesystem::path& other) const {
  if (!is_open()) return false;
  // The path has to be opened to learn its identity. If that fails, for instance because the file
  // was removed, the answer is false.
  const HANDLE theirs_handle = open_for_identity(other);
  if (theirs_handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION mine{};
  BY_HANDLE_FILE_INFORMATION theirs{};
  const bool known = ::GetFileInformationByHandle(native(handle_), &mine) &&
                     ::GetFileInformationByHandle(theirs_handle, &theirs);
  ::CloseHandle(theirs_handle);
  return known && mine.dwVolumeSerialNumber == theirs.dwVolumeSerialNumber &&
         mine.nFileIndexHigh == theirs.nFileIndexHigh && mine.nFileIndexLow == theirs.nFileIndexLow;
}

void File::take_permissions_of(const std::filesystem::path&, std::error_code& error) {
  // Windows files have no permission bits; a new file inherits its folder's access rules.
  error.clear();
  if (!is_open()) error = std::make_error_code(std::errc::bad_file_descriptor);
}

bool File::try_lock(std::error_code& error) {
  error.clear();
  if (!is_open()) {
    error = std::make_error_code(std::errc::bad_file_descriptor);
    return false;
  }
  OVERLAPPED place{};
  place.Offset = LOCK_OFFSET_LOW;
  place.OffsetHigh = LOCK_OFFSET_HIGH;
  // Asks for one byte (low count 1, high count 0) and returns at once instead of waiting. The byte
  // may lie past the end of the file. The lock belongs to the handle, so two Files of one process
  // exclude each other too.
  if (::LockFileEx(native(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                   &place)) {
    return true;
  }
  // A lock violation means that another handle has the lock: false, with no error. Other codes
  // mean that locking itself failed, which FileReplacement's constructor tells apart.
  if (::GetLastError() != ERROR_LOCK_VIOLATION) error = last_error();
  return false;
}

void File::close(std::error_code& error) {
  error.clear();
  if (!is_open()) return;
  // The handle is cleared first, so the File counts as closed even when CloseHandle fails, and the
  // destructor does not close it again.
  const HANDLE handle = native(std::exchange(handle_, INVALID_HANDLE));
  appends_at_end_ = false;
  append_offset_ = 0;
  if (!::CloseHandle(handle)) error = last_error();
}

bool is_regular_file(const std::filesystem::path& path) {
  const HANDLE handle = open_for_identity(path);
  if (handle == INVALID_HANDLE_VALUE) return false;
  // Folders open here as well, so opening alone proves nothing and the handle has to be examined.
  const bool regular = describes_regular_file(handle);
  ::CloseHandle(handle);
  return regular;
}

void remove_file(const std::filesystem::path& path, std::error_code& error) {
  error.clear();
  if (!::DeleteFileW(path.c_str())) {
    const DWORD code = ::GetLastError();
    // A file that is already gone counts as removed. A missing folder on the way to it has a code
    // of its own and is still reported.
    if (code != ERROR_FILE_NOT_FOUND) error = windows::error_of(code);
  }
}

void rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to,
                      std::error_code& error) {
  error.clear();
  // MOVEFILE_WRITE_THROUGH returns only once the move is on the disk, so no folder is synced here
  // as on POSIX. Copying is not allowed for, so a move to another volume fails. commit calls this
  // with the temporary still open, which works because SHARE_ALL includes FILE_SHARE_DELETE.
  if (!::MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = last_error();
  }
}

}  // namespace common
