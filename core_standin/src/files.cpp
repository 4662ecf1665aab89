/*
 * Serves the core's file operations from disk and turns failures to read or write into
 * core::FileError. read_file_bytes is the shared way in for reading: the file service and the
 * cipher both use it and each raises its own error when it returns false.
 */
#include "core_standin/files.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "common/atomic_file.h"
#include "common/file.h"
#include "common/utf8.h"
#include "core/files.h"

namespace core_standin {
namespace {

// Folds ASCII capitals only, independent of the locale, so "UTF-8" and "Utf8" both match.
bool is_utf8_name(std::string encoding) {
  for (char& c : encoding) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return encoding == "utf-8" || encoding == "utf8" || encoding == "utf_8";
}

class DiskFileService : public core::FileService {
 public:
  bool file_exists(const std::string& path) override {
    std::error_code error;
    // True for folders as well, although reading accepts regular files only.
    return std::filesystem::exists(path, error);
  }

  std::string file_get_contents(const std::string& path, const std::string& mode,
                                const std::string& encoding) override {
    common::remove_stale_temporaries(path);
    std::string bytes;
    if (!read_file_bytes(path, bytes)) throw core::FileError("cannot read " + path);
    // Binary mode returns the bytes as they are: the encoding is ignored and nothing is validated.
    if (mode.find('b') != std::string::npos) return bytes;
    if (!is_utf8_name(encoding)) throw core::FileError("unsupported encoding " + encoding);
    if (!common::is_valid_utf8(bytes)) throw core::FileError(path + " is not valid UTF-8");
    return bytes;
  }

  void file_put_contents(const std::string& path, std::string_view text) override {
    try {
      common::write_file_atomically(path, text);
    } catch (const std::system_error& error) {
      throw core::FileError(error.what());
    }
  }
};

}  // namespace

bool read_file_bytes(const std::string& path, std::string& bytes) {
  std::optional<std::string> content = common::read_regular_file(path);
  if (!content) return false;
  // Reached only on success, so a failed read leaves the caller's string untouched.
  bytes = std::move(*content);
  return true;
}

void install_file_services() {
  core::install_file_service(std::make_shared<DiskFileService>());
  install_cipher_service();
}

}  // namespace core_standin
