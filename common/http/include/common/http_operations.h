#pragma once
// The HTTP client's table, for a caller that loads the library at run time (module loader) rather
// than linking it, so that the library and libcurl load only once a request is made:
//
//   auto download = loader::load_module(loader::module_library_path(folder, "tarnwick_http"),
//                                         "http").bind<common::http_operations::http_download>();

#include <functional>
#include <string_view>

#include "common/http_client.h"
#include "common/module.h"

namespace common::http_operations {

// common::http_get.
struct http_get
    : tarnwick::declared_operation<"http_get", HttpResponse(const HttpGetRequest& request)> {};

// common::http_download.
struct http_download
    : tarnwick::declared_operation<"http_download",
                                   void(const HttpDownloadRequest& request,
                                        const std::function<void(std::string_view piece)>& sink)> {
};

}  // namespace common::http_operations
