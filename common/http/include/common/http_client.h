#pragma once
// Plain HTTP(S) GET over libcurl. Each thread keeps its own curl handle, so a thread that asks
// the same server again reuses its open connection; DNS answers and TLS sessions are shared
// between threads. HTTPS always verifies the peer and its host name; plain HTTP is refused unless
// the host is a loopback address.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/errors.h"
#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace common {

using HttpPairs = std::vector<std::pair<std::string, std::string>>;

struct HttpGetRequest {
  // scheme://host[:port]/path, without a query; the query is built from `query`.
  std::string url;
  // Sent in this order, each name and value percent-encoded.
  HttpPairs query;
  HttpPairs headers;
  // Whole exchange, connecting included.
  std::chrono::milliseconds timeout{10000};
  // A longer reply body fails the request.
  std::size_t max_body_bytes = 1024 * 1024;
  // Certificate authorities to trust instead of the system's; empty for the system's store.
  std::string ca_file;
  // When given: once it is true, the request ends with HttpError, at once when it was true
  // before the request began, else within about a second (libcurl asks it that often).
  const std::atomic<bool>* stop = nullptr;
};

struct HttpResponse {
  long status = 0;
  std::string body;
};

// Any HTTP status comes back as a response; only transport failures throw HttpError.
HttpResponse http_get(const HttpGetRequest& request);

struct HttpDownloadRequest {
  // https://… (or http to a loopback host); redirects are followed, to https addresses only.
  std::string url;
  // Whole exchange, and the longest time without a byte arriving.
  std::chrono::milliseconds timeout{120000};
  std::chrono::milliseconds stall_timeout{20000};
  // A longer body fails the download.
  std::size_t max_body_bytes = 256 * 1024 * 1024;
  std::string ca_file;
};

// Streams the body of a successful (2xx) reply to `sink` piece by piece. Any other status, a
// transport failure, a stall, an oversized body or a redirect to anything but https throws
// HttpError; the sink may then have seen part of the body.
void http_download(const HttpDownloadRequest& request,
                   const std::function<void(std::string_view piece)>& sink);

// Closes the calling thread's open connections; its next request connects anew.
void http_close_connections();

// "a=1&b=x%20y": every byte but ALPHA / DIGIT / "-._~" percent-encoded.
std::string encode_query(const HttpPairs& pairs);
std::string percent_encode(std::string_view text);

// "localhost", 127.0.0.0/8 and ::1 (with or without brackets).
bool is_loopback_host(std::string_view host);

// Throws HttpError unless the URL is https, or http to a loopback host.
void check_url_allowed(const std::string& url);

}  // namespace common
TARNWICK_EXPORT_END
