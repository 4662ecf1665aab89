#pragma once
// The game core's file operations, as the modules call them. The core installs one service;
// the free functions forward to it from any thread.

#include <memory>
#include <string>
#include <string_view>

#include "common/export.h"
#include "core/errors.h"

TARNWICK_EXPORT_BEGIN
namespace core {

class FileService {
 public:
  virtual ~FileService() = default;

  virtual bool file_exists(const std::string& path) = 0;

  // The whole file. With a text mode ("r") and "utf-8" the bytes must be well-formed UTF-8;
  // a missing file or undecodable content raises FileError.
  virtual std::string file_get_contents(const std::string& path, const std::string& mode,
                                        const std::string& encoding) = 0;

  // Replaces the whole content of the file with the text; raises FileError on failure.
  virtual void file_put_contents(const std::string& path, std::string_view text) = 0;
};

// Installs the service every later call goes to; an empty pointer uninstalls it.
void install_file_service(std::shared_ptr<FileService> service);
std::shared_ptr<FileService> file_service();

// Forwarders; without an installed service they raise ServiceMissing.
bool file_exists(const std::string& path);
std::string file_get_contents(const std::string& path, const std::string& mode = "r",
                              const std::string& encoding = "utf-8");
void file_put_contents(const std::string& path, std::string_view text);

}  // namespace core
TARNWICK_EXPORT_END
