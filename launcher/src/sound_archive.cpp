#include "startup/sound_archive.h"

#include <cstdint>
#include <memory>
#include <system_error>

#include "bramblet/archive.h"
#include "bramblet/errors.h"
#include "common/file.h"

namespace startup {

namespace {

// Opens as an archive whose last entry ends within the file: a write cut short at exit leaves
// an archive that still opens but whose last content is missing.
bool opens_as_archive(const std::filesystem::path& file) {
  try {
    std::unique_ptr<bramblet::bramblet> archive = bramblet::make_bramblet();
    archive->open(file);
    const auto& entries = archive->files();
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(file));
    return entries.empty() || entries.back().start_offset + entries.back().content_length <= size;
  } catch (const bramblet::BadBramblet&) {
    return false;
  } catch (const bramblet::TruncatedBramblet&) {
    return false;
  }
}

// Renames in one durable step, replacing what is there.
void rename_over(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  common::rename_replacing(from, to, error);
  if (error) throw std::filesystem::filesystem_error("cannot replace file", from, to, error);
}

}  // namespace

SoundArchiveSwap swap_pending_sound_archive(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  const fs::path pending = folder / "sounds1.dat";
  const fs::path current = folder / "sounds.dat";
  if (!fs::is_regular_file(pending)) return SoundArchiveSwap::nothing_pending;
  if (!opens_as_archive(pending)) {
    rename_over(pending, folder / "sounds1.dat.broken");
    return SoundArchiveSwap::broken_kept_aside;
  }
  rename_over(pending, current);
  return SoundArchiveSwap::swapped;
}

}  // namespace startup
