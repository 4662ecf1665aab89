#include "common/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>
#include <string>
#include <system_error>

namespace common {
namespace {

[[noreturn]] void fail(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

std::string temporary_name_suffix() {
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937_64 generator{std::random_device{}()};
  return ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
         std::to_string(generator() & 0xffffffffu);
}

void write_all(int fd, std::string_view bytes, const std::string& where) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      fail(errno, "cannot write " + where);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Makes the rename itself durable; a folder that cannot be synced is no reason to fail.
void sync_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void write_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
  const std::filesystem::path folder = target.parent_path();
  struct stat existing {};
  const bool target_exists = ::stat(target.c_str(), &existing) == 0;

  std::filesystem::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = target;
    temporary += temporary_name_suffix();
    // Created with the default mode so that the umask applies, as for any new file.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST)
      fail(errno, "cannot create a temporary file beside " + target.string());
  }
  if (fd < 0) fail(EEXIST, "cannot create a temporary file beside " + target.string());

  try {
    if (target_exists && ::fchmod(fd, existing.st_mode & 07777) != 0) {
      fail(errno, "cannot set the permissions of " + temporary.string());
    }
    write_all(fd, bytes, temporary.string());
    if (::fsync(fd) != 0) fail(errno, "cannot flush " + temporary.string());
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) fail(errno, "cannot close " + temporary.string());
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
      fail(errno, "cannot replace " + target.string());
    }
  } catch (...) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    throw;
  }
  sync_folder(folder);
}

}  // namespace common
