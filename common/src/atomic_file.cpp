#include "common/atomic_file.h"

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>

#include "common/process.h"

namespace common {
namespace {

// A writer that keeps meeting names already taken (or temporaries removed under it) gives up.
constexpr int CREATE_ATTEMPTS = 16;
// The older form of a temporary's mark: "<target's name>.tmp<pid>-<n>".
constexpr std::string_view OLDER_TEMPORARY_MARK = ".tmp";

// File systems hold names of at most 255 bytes (UTF-16 units on Windows). A temporary's name is
// its target's name and a suffix of at most this many bytes; the target's name is cut short
// enough for both to fit, at a character's start, so that a long target can still be replaced.
constexpr std::size_t LONGEST_NAME = 255;
constexpr std::size_t LONGEST_SUFFIX = TEMPORARY_MARK.size() + 3 * 10 + 2;

std::string_view temporary_stem(std::string_view target_name) {
  std::size_t length = std::min(target_name.size(), LONGEST_NAME - LONGEST_SUFFIX);
  while (length > 0 && length < target_name.size() &&
         (static_cast<unsigned char>(target_name[length]) & 0xC0) == 0x80) {
    --length;
  }
  return target_name.substr(0, length);
}

std::string temporary_name_suffix() {
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937_64 generator{std::random_device{}()};
  return std::string(TEMPORARY_MARK) + std::to_string(current_process_id()) + "-" +
         std::to_string(counter++) + "-" + std::to_string(generator() & 0xffffffffu);
}

// Whether `text` is `groups` runs of digits joined by single '-'.
bool is_digit_groups(std::string_view text, int groups) {
  int found = 1;
  bool digit_before = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      digit_before = true;
    } else if (c == '-' && digit_before) {
      digit_before = false;
      ++found;
    } else {
      return false;
    }
  }
  return digit_before && found == groups;
}

// Whether `name` is the name of a temporary of the target named `target_name`, in today's form
// or the older one. A file that only looks similar is never touched.
bool is_temporary_of(std::string_view name, std::string_view target_name) {
  for (const auto& [stem, mark, groups] :
       {std::tuple{temporary_stem(target_name), TEMPORARY_MARK, 3},
        std::tuple{target_name, OLDER_TEMPORARY_MARK, 2}}) {
    if (name.size() <= stem.size() || name.substr(0, stem.size()) != stem) continue;
    const std::string_view rest = name.substr(stem.size());
    if (rest.substr(0, mark.size()) == mark)
      return is_digit_groups(rest.substr(mark.size()), groups);
  }
  return false;
}

// Removes `temporary` when no writer holds its lock.
bool remove_when_abandoned(const std::filesystem::path& temporary) {
  std::error_code error;
  File file = File::open(temporary, File::Mode::read, error);
  if (error || !file.try_lock(error) || error) return false;
  // Held now by nobody but this cleaner; a file put under the same name meanwhile is not it.
  if (!file.is_same_file(temporary)) return false;
  remove_file(temporary, error);
  return !error;
}

}  // namespace

std::size_t remove_stale_temporaries(const std::filesystem::path& target) {
  const std::string target_name = target.filename().string();
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  std::size_t removed = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (!is_temporary_of(it->path().filename().string(), target_name)) continue;
    std::error_code ignored;
    // A link under a temporary's name is none of ours to follow.
    if (std::filesystem::is_regular_file(it->symlink_status(ignored)) &&
        remove_when_abandoned(it->path())) {
      ++removed;
    }
  }
  return removed;
}

FileReplacement::FileReplacement(std::filesystem::path target) : target_(std::move(target)) {
  remove_stale_temporaries(target_);
  for (int attempt = 0; attempt < CREATE_ATTEMPTS; ++attempt) {
    const std::string target_name = target_.filename().string();
    temporary_ = target_.parent_path() /
                 (std::string(temporary_stem(target_name)) + temporary_name_suffix());
    std::error_code error;
    file_ = File::open(temporary_, File::Mode::create_new, error);
    if (error == std::errc::file_exists) continue;
    if (error) {
      throw std::system_error(error, "cannot create a temporary file beside " + target_.string());
    }
    // A cleaner may have taken the new file for a stale one in the moment before the lock: then
    // it holds the lock or has removed the file, and another name is tried. Where the file
    // system has no locks, the temporary goes unlocked, and cleaners (which cannot lock it
    // either) leave it alone.
    const bool locked = file_.try_lock(error);
    if ((locked || error) && file_.is_same_file(temporary_)) return;
    file_.close(error);
  }
  throw std::system_error(std::make_error_code(std::errc::file_exists),
                          "cannot create a temporary file beside " + target_.string());
}

FileReplacement::~FileReplacement() {
  if (done_) return;
  std::error_code ignored;
  file_.close(ignored);
  remove_file(temporary_, ignored);
}

void FileReplacement::commit() {
  if (done_)
    throw std::system_error(std::make_error_code(std::errc::invalid_argument),
                            "a replacement of " + target_.string() + " was committed");
  std::error_code error;
  const auto fail = [&](const std::string& what) {
    const std::error_code reason = error;
    std::error_code ignored;
    file_.close(ignored);
    remove_file(temporary_, ignored);
    done_ = true;
    throw std::system_error(reason, what);
  };
  file_.take_permissions_of(target_, error);
  if (error) fail("cannot set the permissions of " + temporary_.string());
  file_.sync(error);
  if (error) fail("cannot flush " + temporary_.string());
  // Renamed while still open and locked, so that no cleaner takes it for abandoned first.
  rename_replacing(temporary_, target_, error);
  if (error) fail("cannot replace " + target_.string());
  done_ = true;
  // The bytes are synced and in place: a failing close of the handle changes nothing of that.
  file_.close(error);
}

void write_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
  FileReplacement replacement(target);
  std::error_code error;
  replacement.file().append(bytes, error);
  if (error)
    throw std::system_error(error, "cannot write " + replacement.temporary_path().string());
  replacement.commit();
}

}  // namespace common
