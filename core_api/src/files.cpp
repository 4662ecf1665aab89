/*
 * Gives the program one place to check, read and write files, with the actual work done by the
 * FileService in the slot, so a service must be installed before any path is touched.
 */
#include "core/files.h"

#include <utility>

#include "core/service_slot.h"

namespace core {
namespace {

ServiceSlot<FileService>& slot() {
  static ServiceSlot<FileService> instance("file service");
  return instance;
}

}  // namespace

void install_file_service(std::shared_ptr<FileService> service) {
  slot().install(std::move(service));
}

std::shared_ptr<FileService> file_service() { return slot().get(); }

bool file_exists(const std::string& path) { return slot().require()->file_exists(path); }

// mode and encoding reach the service as given; nothing here checks or interprets them.
std::string file_get_contents(const std::string& path, const std::string& mode,
                              const std::string& encoding) {
  return slot().require()->file_get_contents(path, mode, encoding);
}

void file_put_contents(const std::string& path, std::string_view text) {
  slot().require()->file_put_contents(path, text);
}

}  // namespace core
