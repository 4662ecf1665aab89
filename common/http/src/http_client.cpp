#include "common/http_client.h"

#include <curl/curl.h>

#ifdef _WIN32
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>

namespace common {

namespace {

// DNS answers and TLS sessions are shared by every thread's handle. Connections are not: libcurl
// does not support one connection cache used by several threads at once, so each thread keeps
// its own handle and with it its own open connections.
struct SharedCurlState {
  CURLSH* share = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
};

void lock_shared(CURL*, curl_lock_data data, curl_lock_access, void* user) {
  static_cast<SharedCurlState*>(user)->locks[data].lock();
}

void unlock_shared(CURL*, curl_lock_data data, void* user) {
  static_cast<SharedCurlState*>(user)->locks[data].unlock();
}

// Made once and never freed: a worker thread may still finish a request while the process
// winds down, and its handle must find the share alive.
SharedCurlState& shared_state() {
  static SharedCurlState* state = [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
      throw HttpError("libcurl failed to start");
    auto* made = new SharedCurlState;
    made->share = curl_share_init();
    if (made->share != nullptr) {
      curl_share_setopt(made->share, CURLSHOPT_LOCKFUNC, lock_shared);
      curl_share_setopt(made->share, CURLSHOPT_UNLOCKFUNC, unlock_shared);
      curl_share_setopt(made->share, CURLSHOPT_USERDATA, made);
      curl_share_setopt(made->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
      curl_share_setopt(made->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
    return made;
  }();
  return *state;
}

struct ThreadHandle {
  CURL* easy = nullptr;
  ~ThreadHandle() {
    if (easy != nullptr) curl_easy_cleanup(easy);
  }
};

ThreadHandle& this_thread_handle() {
  thread_local ThreadHandle handle;
  return handle;
}

// The calling thread's handle, with every option cleared; its open connections stay.
CURL* thread_handle() {
  SharedCurlState& shared = shared_state();
  ThreadHandle& handle = this_thread_handle();
  if (handle.easy == nullptr) {
    handle.easy = curl_easy_init();
    if (handle.easy == nullptr) throw HttpError("libcurl could not make a handle");
  } else {
    curl_easy_reset(handle.easy);
  }
  if (shared.share != nullptr) curl_easy_setopt(handle.easy, CURLOPT_SHARE, shared.share);
  return handle.easy;
}

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

struct CurlTextDeleter {
  void operator()(char* text) const { curl_free(text); }
};

std::string url_part(CURLU* url, CURLUPart part) {
  char* raw = nullptr;
  if (curl_url_get(url, part, &raw, 0) != CURLUE_OK || raw == nullptr) return {};
  std::unique_ptr<char, CurlTextDeleter> owned(raw);
  return std::string(raw);
}

struct CheckedUrl {
  std::string loggable;  // scheme://host[:port]/path
  bool loopback = false;
};

CheckedUrl parse_allowed(const std::string& url) {
  UrlHandle handle(curl_url());
  if (!handle) throw HttpError("libcurl could not parse an address");
  if (curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    throw HttpError("malformed address");
  }
  const std::string scheme = url_part(handle.get(), CURLUPART_SCHEME);
  const std::string host = url_part(handle.get(), CURLUPART_HOST);
  const std::string port = url_part(handle.get(), CURLUPART_PORT);
  const std::string path = url_part(handle.get(), CURLUPART_PATH);
  std::string loggable = scheme + "://" + host + (port.empty() ? "" : ":" + port) + path;
  if (url.find_first_of("?#") != std::string::npos) {
    throw HttpError("address " + loggable + " must not carry its own query or fragment");
  }
  if (!url_part(handle.get(), CURLUPART_USER).empty()) {
    throw HttpError("address " + loggable + " must not carry credentials");
  }
  const bool loopback = is_loopback_host(host);
  if (scheme != "https" && !(scheme == "http" && loopback)) {
    throw HttpError("refused " + loggable + ": only https, or http to a loopback address");
  }
  return CheckedUrl{std::move(loggable), loopback};
}

struct BodySink {
  std::string* body;
  std::size_t limit;
  bool overflow = false;
};

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const std::size_t bytes = size * count;
  if (bytes > sink->limit - sink->body->size()) {
    sink->overflow = true;
    return 0;  // makes libcurl abort the transfer
  }
  sink->body->append(data, bytes);
  return bytes;
}

void replace_all(std::string& text, const std::string& what, std::string_view with) {
  if (what.empty()) return;
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

// libcurl's detail text rarely quotes the address, but a query value (an API key) must never
// reach a message, so every value long enough to matter is blotted out, raw and encoded.
std::string redacted(std::string detail, const HttpPairs& query) {
  for (const auto& [name, value] : query) {
    if (value.size() < 4) continue;
    replace_all(detail, value, "***");
    replace_all(detail, percent_encode(value), "***");
  }
  return detail;
}

struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Leaves the thread's handle without pointers into this call's locals.
struct HandleCleaner {
  CURL* easy;
  ~HandleCleaner() { curl_easy_reset(easy); }
};

// libcurl asks this while a transfer runs, also while it only waits; non-zero ends it.
int stop_when_asked(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

// What every transfer sets alike: a plain GET of http or https only, one time limit for the
// whole transfer and for connecting, verified TLS, no proxy for loopback, a cap on the body,
// where libcurl writes its failure text, and the caller's stop flag. Each caller adds its
// redirects and its body sink.
void set_transfer_basics(CURL* easy, const std::string& full_url, bool loopback,
                         const std::string& ca_file, std::chrono::milliseconds timeout,
                         std::size_t max_body_bytes, char* detail, const std::atomic<bool>* stop) {
  const long timeout_ms = std::max<long>(1, static_cast<long>(timeout.count()));
  curl_easy_setopt(easy, CURLOPT_URL, full_url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeout_ms);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!ca_file.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, ca_file.c_str());
  // A proxy from the environment must not see loopback traffic (nor turn it into remote traffic).
  if (loopback) curl_easy_setopt(easy, CURLOPT_PROXY, "");
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_body_bytes));
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, detail);
  if (stop != nullptr) {
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, stop_when_asked);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(stop));
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  }
}

}  // namespace

std::string percent_encode(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
        (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~') {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(hex[byte >> 4]);
      out.push_back(hex[byte & 0x0F]);
    }
  }
  return out;
}

std::string encode_query(const HttpPairs& pairs) {
  std::string out;
  for (const auto& [name, value] : pairs) {
    if (!out.empty()) out.push_back('&');
    out += percent_encode(name);
    out.push_back('=');
    out += percent_encode(value);
  }
  return out;
}

bool is_loopback_host(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  std::string plain(host);
  std::transform(plain.begin(), plain.end(), plain.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  });
  if (plain == "localhost") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, plain.c_str(), &v4) == 1) {
    return (ntohl(v4.s_addr) >> 24) == 127;
  }
  in6_addr v6{};
  if (inet_pton(AF_INET6, plain.c_str(), &v6) == 1) {
    return std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
  }
  return false;
}

void check_url_allowed(const std::string& url) { parse_allowed(url); }

void http_close_connections() {
  ThreadHandle& handle = this_thread_handle();
  if (handle.easy != nullptr) {
    curl_easy_cleanup(handle.easy);
    handle.easy = nullptr;
  }
}

HttpResponse http_get(const HttpGetRequest& request) {
  const CheckedUrl url = parse_allowed(request.url);
  if (request.stop != nullptr && request.stop->load()) {
    throw HttpError("GET " + url.loggable + " stopped before it began");
  }
  // The address was checked without a query or fragment, so appending one cannot move it to
  // another host. libcurl's URL object would rewrite the escapes, hence the plain text.
  const std::string query = encode_query(request.query);
  const std::string full_url = query.empty() ? request.url : request.url + "?" + query;

  std::unique_ptr<curl_slist, HeaderListDeleter> headers;
  for (const auto& [name, value] : request.headers) {
    const std::string line = name + ": " + value;
    curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
    if (grown == nullptr) throw HttpError("out of memory for request headers");
    headers.release();
    headers.reset(grown);
  }

  CURL* easy = thread_handle();
  HandleCleaner cleaner{easy};
  HttpResponse response;
  BodySink sink{&response.body, request.max_body_bytes};
  char detail[CURL_ERROR_SIZE] = {};

  set_transfer_basics(easy, full_url, url.loopback, request.ca_file, request.timeout,
                      request.max_body_bytes, detail, request.stop);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);

  const CURLcode code = curl_easy_perform(easy);
  if (code != CURLE_OK) {
    if (sink.overflow || code == CURLE_FILESIZE_EXCEEDED) {
      throw HttpError("GET " + url.loggable + " failed: reply larger than " +
                      std::to_string(request.max_body_bytes) + " bytes");
    }
    if (code == CURLE_ABORTED_BY_CALLBACK) throw HttpError("GET " + url.loggable + " stopped");
    std::string message = "GET " + url.loggable + " failed: " + curl_easy_strerror(code);
    if (detail[0] != '\0') message += std::string(" (") + detail + ")";
    throw HttpError(redacted(std::move(message), request.query));
  }
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
  return response;
}

namespace {

struct DownloadSink {
  const std::function<void(std::string_view)>* sink;
  std::size_t limit;
  std::size_t received = 0;
  bool overflow = false;
  std::exception_ptr failure;
};

std::size_t stream_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<DownloadSink*>(user);
  const std::size_t bytes = size * count;
  if (bytes > sink->limit - sink->received) {
    sink->overflow = true;
    return 0;
  }
  try {
    (*sink->sink)(std::string_view(data, bytes));
  } catch (...) {
    // Carried across libcurl's C frames and rethrown after the transfer stops.
    sink->failure = std::current_exception();
    return 0;
  }
  sink->received += bytes;
  return bytes;
}

}  // namespace

void http_download(const HttpDownloadRequest& request,
                   const std::function<void(std::string_view piece)>& sink) {
  const CheckedUrl url = parse_allowed(request.url);
  CURL* easy = thread_handle();
  HandleCleaner cleaner{easy};
  DownloadSink body{&sink, request.max_body_bytes, 0, false, nullptr};
  char detail[CURL_ERROR_SIZE] = {};
  const long stall_seconds =
      std::max<long>(1, static_cast<long>((request.stall_timeout.count() + 999) / 1000));

  set_transfer_basics(easy, request.url, url.loopback, request.ca_file, request.timeout,
                      request.max_body_bytes, detail, nullptr);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, stall_seconds);
  curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, stream_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);

  const CURLcode code = curl_easy_perform(easy);
  if (body.failure) std::rethrow_exception(body.failure);
  if (code != CURLE_OK) {
    if (body.overflow || code == CURLE_FILESIZE_EXCEEDED) {
      throw HttpError("download of " + url.loggable + " failed: larger than " +
                      std::to_string(request.max_body_bytes) + " bytes");
    }
    std::string message = "download of " + url.loggable + " failed: " + curl_easy_strerror(code);
    if (detail[0] != '\0') message += std::string(" (") + detail + ")";
    throw HttpError(message);
  }
}

}  // namespace common
