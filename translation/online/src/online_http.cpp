#include "online_http.h"

#include <atomic>
#include <system_error>

#include "common/library_location.h"
#include "loader/module_loader.h"
#include "translation/online.h"
#include "translation/online_replies.h"

namespace translation {

HttpGet* load_http_get(const std::filesystem::path& folder) {
  try {
    return loader::load_module(loader::module_library_path(folder, "tarnwick_http"), "http")
        .bind<common::http_operations::http_get>();
  } catch (const loader::ModuleLoadError& error) {
    throw OnlineServiceError(std::string("the HTTP client cannot be loaded: ") + error.what());
  }
}

namespace {

// Set while the online translation is stopped; every request watches it.
std::atomic<bool> stopped{false};

// The HTTP client sits beside this module. Where this code is linked into a program of the build
// tree instead (the module's tests), the libraries are in lib/ beside that program's bin/.
std::filesystem::path http_library_folder() {
  std::filesystem::path here;
  try {
    here = common::folder_of_library_containing(&online_http_get);
  } catch (const std::system_error& error) {
    throw OnlineServiceError(std::string("the HTTP client cannot be found: ") + error.what());
  }
  std::error_code unreadable;
  if (std::filesystem::exists(loader::module_library_path(here, "tarnwick_http"), unreadable)) {
    return here;
  }
  return here.parent_path() / "lib";
}

HttpGet* bind_http_get() { return load_http_get(http_library_folder()); }

}  // namespace

common::HttpResponse online_http_get(const common::HttpGetRequest& request) {
  if (stopped.load()) throw OnlineServiceError("the online translation is stopped");
  // A throwing initialiser leaves the static unset, so a failed load is tried again next time.
  static HttpGet* const http_get = bind_http_get();
  common::HttpGetRequest stoppable = request;
  stoppable.stop = &stopped;
  return http_get(stoppable);
}

void stop_online_translation() { stopped.store(true); }

void resume_online_translation() { stopped.store(false); }

}  // namespace translation
