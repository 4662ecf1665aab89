#pragma once
// The per-user data folder and the folder operations of the core's file module. Safe to call
// from any thread.

#include <memory>
#include <string>

#include "common/export.h"
#include "core/service_slot.h"

TARNWICK_EXPORT_BEGIN
namespace core {

class DirectoryService {
 public:
  virtual ~DirectoryService() = default;
  virtual bool directory_exists(const std::string& path) = 0;
  // Creates the folder and any missing parents; raises FileError when it cannot.
  virtual void directory_create(const std::string& path) = 0;
};

// Installs the folder operations every later call goes to; an empty pointer uninstalls them.
void install_directory_service(std::shared_ptr<DirectoryService> service);
std::shared_ptr<DirectoryService> directory_service();

// Forwarders; without an installed service they raise ServiceMissing.
bool directory_exists(const std::string& path);
void directory_create(const std::string& path);

// The core sets the per-user data folder at start; until then it is the empty text.
void install_data_folder(std::string path);
// The per-user data folder, without a trailing separator.
std::string DIRECTORY_TARNWICK_APPDATA();

}  // namespace core
TARNWICK_EXPORT_END
