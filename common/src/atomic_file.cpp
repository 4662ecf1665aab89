#include "common/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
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
  return std::string(TEMPORARY_MARK) + std::to_string(::getpid()) + "-" +
         std::to_string(counter++) + "-" + std::to_string(generator() & 0xffffffffu);
}

// The writer's process id of a temporary's suffix "<pid>-<n>-<random>"; 0 when the suffix does
// not have that form, so that a file which only looks similar is never touched.
pid_t writer_of(std::string_view suffix) {
  std::size_t digits[3] = {};
  int part = 0;
  for (const char c : suffix) {
    if (c == '-') {
      if (digits[part] == 0 || ++part == 3) return 0;
    } else if (c >= '0' && c <= '9') {
      ++digits[part];
    } else {
      return 0;
    }
  }
  if (part != 2 || digits[2] == 0) return 0;
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(suffix.data(), suffix.data() + digits[0], pid);
  if (error != std::errc() || pid <= 0) return 0;
  return pid;
}

// kill with signal 0 only asks: ESRCH means no such process; EPERM means one that runs under
// another user.
bool process_runs(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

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

std::size_t remove_stale_temporaries(const std::filesystem::path& target) {
  const std::string prefix = target.filename().string() + std::string(TEMPORARY_MARK);
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  std::size_t removed = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const pid_t writer = writer_of(std::string_view(name).substr(prefix.size()));
    if (writer == 0 || process_runs(writer)) continue;
    std::error_code ignored;
    if (std::filesystem::is_regular_file(it->symlink_status(ignored)) &&
        std::filesystem::remove(it->path(), ignored)) {
      ++removed;
    }
  }
  return removed;
}

void write_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
  remove_stale_temporaries(target);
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
