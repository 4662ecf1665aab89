/*
 * Packs the files waiting in the overrides folder into a new archive. Entries of sounds.dat are
 * copied first unless an override has the same name, then the overrides are added. The finished
 * archive is renamed into place, and only then are the packed files removed.
 */
#include "sound_overrides.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bramblet/archive.h"
#include "common/atomic_file.h"
#include "trace.h"

namespace core_standin {

namespace {

namespace fs = std::filesystem;

const fs::path OVERRIDES = "overrides";

std::map<std::string, fs::path> pending_files() {
  std::map<std::string, fs::path> files;
  // With the error code, a missing folder gives an empty range instead of an exception: nothing is
  // pending.
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(OVERRIDES, error)) {
    if (entry.is_regular_file()) files.emplace(entry.path().filename().string(), entry.path());
  }
  return files;
}

}  // namespace

bool has_pending_overrides() {
  // Lets the program's tests see when and how often the exit hook asks.
  trace("has_pending_overrides");
  return !pending_files().empty();
}

void pack_overrides_to_sounds1() {
  // One listing serves both packing and removal, so a file that arrives in between is not deleted
  // unpacked.
  const std::map<std::string, fs::path> overrides = pending_files();
  if (overrides.empty()) return;
  // Written under a temporary name first: an archive cut short must never be swapped in.
  const fs::path partial = "sounds1.dat.packing";
  {
    std::unique_ptr<bramblet::bramblet> out = bramblet::make_bramblet();
    out->create(partial);
    if (fs::is_regular_file("sounds.dat")) {
      std::unique_ptr<bramblet::bramblet> current = bramblet::make_bramblet();
      current->open("sounds.dat");
      for (const std::string& name : current->list_files().value_or(std::vector<std::string>{})) {
        if (overrides.count(name) != 0) continue;
        if (auto content = current->get_file(name)) out->add_bytes(content->getvalue(), name);
      }
    }
    for (const auto& [name, file] : overrides) out->add_file(file, name);
    out->close();
  }
  fs::rename(partial, "sounds1.dat");
  // A failed rename throws before this, leaving the overrides pending for another try.
  for (const auto& [name, file] : overrides) fs::remove(file);
}

}  // namespace core_standin
