#pragma once
// Whole-file rewrites that a crash cannot tear: the bytes go to a temporary file in the target's
// folder, which is then renamed over the target. A reader sees the old file or the new one.
//
// A temporary is named after its target and the writing process,
// "<target's name>.tarnwick-tmp-<pid>-<n>-<random>", so that one left behind by a process killed
// between writing and renaming is recognised and removed: at the target's next write, and by
// readers that call remove_stale_temporaries when they load it.

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace common {

inline constexpr std::string_view TEMPORARY_MARK = ".tarnwick-tmp-";

// Replaces (or creates) `target` with `bytes`. An existing target keeps its permission bits; a
// new one gets the process's default ones. Stale temporaries of the target go first. Raises
// std::system_error on failure, leaving the target untouched and no temporary file behind.
void write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

// Removes the temporaries of `target` whose writing process no longer runs; those of running
// processes (this one's other threads included) are still being written and stay. Never
// raises: a temporary that cannot be removed stays. Returns how many were removed.
std::size_t remove_stale_temporaries(const std::filesystem::path& target);

}  // namespace common
TARNWICK_EXPORT_END
