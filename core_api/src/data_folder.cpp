/*
 * Keeps two independent things, a slot for the service that checks and creates directories and the
 * path of the data folder; installing the path neither checks nor creates that directory.
 */
#include "core/data_folder.h"

#include <mutex>
#include <utility>

namespace core {
namespace {

ServiceSlot<DirectoryService>& slot() {
  static ServiceSlot<DirectoryService> instance("directory service");
  return instance;
}

// The mutex is needed because a std::string must not be read while another thread assigns it.
struct DataFolder {
  std::mutex mutex;
  std::string path;
};

DataFolder& data_folder() {
  static DataFolder instance;
  return instance;
}

}  // namespace

void install_directory_service(std::shared_ptr<DirectoryService> service) {
  slot().install(std::move(service));
}
std::shared_ptr<DirectoryService> directory_service() { return slot().get(); }

bool directory_exists(const std::string& path) { return slot().require()->directory_exists(path); }
void directory_create(const std::string& path) { slot().require()->directory_create(path); }

void install_data_folder(std::string path) {
  DataFolder& folder = data_folder();
  std::lock_guard lock(folder.mutex);
  folder.path = std::move(path);
}

// Returns a copy made under the lock, so a later install does not touch the caller's text; empty
// until a path is installed.
std::string DIRECTORY_TARNWICK_APPDATA() {
  DataFolder& folder = data_folder();
  std::lock_guard lock(folder.mutex);
  return folder.path;
}

}  // namespace core
