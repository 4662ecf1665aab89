/*
 * Keeps text settings in memory, backed by one JSON object file. The file is read on first use,
 * changes stay in memory until save(), and save() rewrites the whole file.
 */
#include "core_standin/settings_store.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "common/atomic_file.h"
#include "core_standin/files.h"

namespace core_standin {

std::map<std::string, std::string>& FileSettingsStore::entries() {
  if (entries_) return *entries_;
  std::map<std::string, std::string> loaded;
  std::error_code error;
  // A missing file without an error counts as an empty store.
  if (std::filesystem::exists(file_, error)) {
    std::string bytes;
    if (!read_file_bytes(file_.string(), bytes)) {
      throw SettingsFileError("cannot read the settings file " + file_.string());
    }
    // With exceptions turned off, malformed JSON yields a discarded value, which the object check
    // below rejects too.
    const nlohmann::json parsed = nlohmann::json::parse(bytes, nullptr, false);
    if (!parsed.is_object()) {
      throw SettingsFileError("the settings file " + file_.string() + " is not a JSON object");
    }
    for (const auto& [key, value] : parsed.items()) {
      if (!value.is_string()) {
        throw SettingsFileError("the setting " + key + " in " + file_.string() + " is not a text");
      }
      loaded.emplace(key, value.get<std::string>());
    }
  } else if (error) {
    throw SettingsFileError("cannot reach the settings file " + file_.string() + ": " +
                            error.message());
  }
  // Set only after every entry was accepted, so a failed load leaves nothing half read and is
  // retried on the next call.
  entries_ = std::move(loaded);
  return *entries_;
}

bool FileSettingsStore::exists(const std::string& key) { return entries().count(key) != 0; }

// A missing key raises std::out_of_range; call exists() first.
std::string FileSettingsStore::read(const std::string& key) { return entries().at(key); }

void FileSettingsStore::add(const std::string& key, const std::string& value) {
  entries()[key] = value;
}

void FileSettingsStore::save() {
  // Going through entries() loads the file first, so saving before any read keeps the settings
  // already there.
  const nlohmann::json object(entries());
  // Texts that are not valid UTF-8 are kept with U+FFFD rather than failing the whole save.
  const std::string text = object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  try {
    common::write_file_atomically(file_, text + "\n");
  } catch (const std::system_error& failure) {
    throw SettingsFileError("cannot write the settings file " + file_.string() + ": " +
                            failure.what());
  }
}

}  // namespace core_standin
