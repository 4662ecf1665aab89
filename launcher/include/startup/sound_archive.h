#pragma once
// Step 6 of start-up: the pending sound archive that the core wrote at the last exit replaces
// the current one.

#include <filesystem>

namespace startup {

enum class SoundArchiveSwap {
  // No pending archive: sounds.dat is left alone.
  nothing_pending,
  // sounds1.dat became sounds.dat (also when there was no sounds.dat).
  swapped,
  // sounds1.dat does not open as an archive; it was moved aside to sounds1.dat.broken and
  // sounds.dat kept, so a torn write at exit never costs the player the working sounds.
  broken_kept_aside,
};

// Checks that folder/sounds1.dat opens as an archive, then renames it over sounds.dat in one
// atomic step. A failed rename raises std::filesystem::filesystem_error.
SoundArchiveSwap swap_pending_sound_archive(const std::filesystem::path& folder);

}  // namespace startup
