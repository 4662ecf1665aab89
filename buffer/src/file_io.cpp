/*
 * Wraps common::File and the replacement helpers for callers that work by path or by open handle.
 * The reading, measuring and appending functions turn error codes into an empty optional, false or
 * an invalid handle, so the cause of a failure is not passed on. Replacing a file reports failure
 * by exception instead. Both size functions go through open_file_status, which holds the one check
 * that the file is regular.
 */
#include "file_io.h"

#include <filesystem>
#include <system_error>

#include "common/atomic_file.h"

namespace buffer::detail {

// A file that exists but cannot be opened has no size here, although path_exists can still report
// it.
std::optional<std::int64_t> regular_file_size(const std::string& path) {
  const FileHandle file = open_for_reading(path);
  if (!file.valid()) return std::nullopt;
  return open_file_size(file.get());
}

bool path_exists(const std::string& path) {
  std::error_code error;
  // The error_code overload returns false instead of throwing, so false can also mean that the
  // path could not be queried.
  return std::filesystem::exists(path, error);
}

std::optional<std::int64_t> open_file_size(const common::File& file) {
  const std::optional<common::File::Status> status = open_file_status(file);
  if (!status) return std::nullopt;
  return status->size;
}

std::optional<common::File::Status> open_file_status(const common::File& file) {
  std::error_code error;
  const common::File::Status status = file.status(error);
  if (error || !status.regular) return std::nullopt;
  return status;
}

bool read_at(const common::File& file, char* data, std::size_t length, std::int64_t offset) {
  std::error_code error;
  // A short read counts as failure: asking for 100 bytes where 60 remain gives 60, hence false.
  return file.read_at(data, length, offset, error) == length && !error;
}

bool write_all(common::File& file, std::string_view bytes) {
  std::error_code error;
  file.append(bytes, error);
  return !error;
}

bool FileHandle::close() {
  std::error_code error;
  file_.close(error);
  return !error;
}

FileHandle open_for_reading(const std::string& path) {
  std::error_code error;
  return FileHandle(common::File::open(path, common::File::Mode::read, error));
}

FileHandle open_for_appending(const std::string& path) {
  std::error_code error;
  return FileHandle(common::File::open(path, common::File::Mode::append, error));
}

void replace_file(const std::string& path, std::string_view bytes) {
  common::write_file_atomically(path, bytes);
}

void replace_file_with(const std::string& path, const std::function<bool(common::File&)>& write) {
  common::FileReplacement replacement(path);
  // If `write` returns false or throws, commit is never reached and the target keeps its old
  // bytes.
  if (!write(replacement.file())) {
    throw std::system_error(std::make_error_code(std::errc::io_error),
                            "cannot write " + replacement.temporary_path().string());
  }
  replacement.commit();
}

std::optional<std::string> read_whole_file(const std::string& path) {
  return common::read_regular_file(path);
}

}  // namespace buffer::detail
