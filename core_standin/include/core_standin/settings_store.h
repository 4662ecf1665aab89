#pragma once
// The stand-in's settings store: every entry in one JSON object file ({"key": "text", ...}),
// read when first used and written whole by save, through a temporary file and a rename, so a
// crash leaves the old file or the new one.

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "common/export.h"
#include "core/settings_store.h"

TARNWICK_EXPORT_BEGIN
namespace core_standin {

// The store's file cannot be read, is not a JSON object of texts, or cannot be written. A file
// that cannot be read is never overwritten: every later call raises this again.
class SettingsFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file the stand-in core keeps its settings in, in the working folder.
inline constexpr const char* SETTINGS_FILE_NAME = "tarnwick_settings.json";

class FileSettingsStore : public core::SettingsStore {
 public:
  explicit FileSettingsStore(std::filesystem::path file) : file_(std::move(file)) {}

  bool exists(const std::string& key) override;
  std::string read(const std::string& key) override;
  void add(const std::string& key, const std::string& value) override;
  void save() override;

 private:
  std::map<std::string, std::string>& entries();

  std::filesystem::path file_;
  std::optional<std::map<std::string, std::string>> entries_;
};

}  // namespace core_standin
TARNWICK_EXPORT_END
