#pragma once
// Whole-file rewrites that a crash cannot tear, the one way this project replaces a file: the
// bytes go to a temporary file in the target's folder, which is synced and then renamed over the
// target. A reader sees the old file or the new one, never half of one.
//
// A temporary is named after its target, "<target's name>.tarnwick-tmp-<pid>-<n>-<random>", and
// its writer holds a lock on it until the rename. One left behind by a writer that was killed is
// recognised by that lock being free (the system releases it when the writer ends, whatever
// process later gets its id) and removed: at the target's next write, and by readers that call
// remove_stale_temporaries when they load it. Temporaries of the older form
// "<target's name>.tmp<pid>-<n>", which nobody writes any more, are removed the same way.

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "common/export.h"
#include "common/file.h"

TARNWICK_EXPORT_BEGIN
namespace common {

inline constexpr std::string_view TEMPORARY_MARK = ".tarnwick-tmp-";

// A replacement of one file in progress: write the new bytes to file(), then commit().
class FileReplacement {
 public:
  // Removes the stale temporaries of `target`, then creates and locks a new temporary beside
  // it. Raises std::system_error when it cannot.
  explicit FileReplacement(std::filesystem::path target);
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  // A replacement that was not committed removes its temporary; the target stays as it was.
  ~FileReplacement();

  // The temporary, open for reading and writing; File::append writes it from the start on.
  File& file() { return file_; }
  const std::filesystem::path& temporary_path() const { return temporary_; }

  // Syncs the temporary and renames it over the target. An existing target's permission bits
  // are kept; a new one gets the process's default ones. Raises std::system_error on failure,
  // leaving the target untouched and no temporary behind. Call it once.
  void commit();

 private:
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  File file_;
  bool done_ = false;
};

// Replaces (or creates) `target` with `bytes` through a FileReplacement. Raises
// std::system_error on failure, leaving the target untouched and no temporary file behind.
void write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

// Removes the temporaries of `target` that no writer holds any more; those still being written
// (in this process or another) stay. Never raises: a temporary that cannot be removed stays.
// Returns how many were removed.
std::size_t remove_stale_temporaries(const std::filesystem::path& target);

}  // namespace common
TARNWICK_EXPORT_END
