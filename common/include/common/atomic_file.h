#pragma once
// Whole-file rewrites that a crash cannot tear: the bytes go to a temporary file in the target's
// folder, which is then renamed over the target. A reader sees the old file or the new one.

#include <filesystem>
#include <string_view>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace common {

// Replaces (or creates) `target` with `bytes`. An existing target keeps its permission bits; a
// new one gets the process's default ones. Raises std::system_error on failure, leaving the
// target untouched and no temporary file behind.
void write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace common
TARNWICK_EXPORT_END
