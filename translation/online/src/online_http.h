#pragma once
// The online translation's one way out to the network: a GET through the HTTP client library,
// which is loaded on the first request rather than with the module. libcurl and what it needs
// are many libraries, and start-up loads this module, so linking them would put them all on the
// start of every game.
//
// A library that cannot be loaded fails the request as an unreachable service does
// (OnlineServiceError); the next request tries to load it again. While the online translation
// is stopped (stop_online_translation), a request fails without being sent, and one in flight
// ends with HttpError.

#include <filesystem>

#include "common/http_client.h"
#include "common/http_operations.h"

namespace translation {

using HttpGet = common::http_operations::http_get::type;

// common::http_get, through the library beside this module. Transport failures throw
// common::HttpError as common::http_get does; a library that does not load, OnlineServiceError.
common::HttpResponse online_http_get(const common::HttpGetRequest& request);

// Loads the HTTP client library from `folder` and binds its GET. Throws OnlineServiceError,
// naming the library, when it is missing or lacks the operation.
HttpGet* load_http_get(const std::filesystem::path& folder);

}  // namespace translation
