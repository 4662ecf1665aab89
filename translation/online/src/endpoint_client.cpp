/*
 * Sends the language-list and translation requests to the configured endpoint and hands each reply
 * body to its reader. Each operation first takes one copy of the settings, so the host, key,
 * timeout and size limit of a request belong together even when another thread changes the
 * settings meanwhile. A missing key, a transport failure and a status outside 2xx all leave here
 * as OnlineServiceError.
 */
#include "online_http.h"
#include "online_internal.h"

namespace translation {

namespace {

// The endpoint's operations, below the host of the settings.
constexpr std::string_view TRANSLATE_PATH = "/v1/translate";
constexpr std::string_view LANGUAGES_PATH = "/v1/supportedLanguages";

const common::HttpPairs& translate_headers() {
  static const common::HttpPairs headers{{"Content-Type", "application/json+protobuf"}};
  return headers;
}

std::string endpoint_origin(std::string host) {
  while (!host.empty() && host.back() == '/') host.pop_back();
  if (host.find("://") == std::string::npos) host = "https://" + host;
  return host;
}

// One GET to the endpoint; the body of a 2xx reply. The key is a query value, so it never
// appears in the errors that come out of here.
std::string endpoint_get(std::string_view path, common::HttpPairs query,
                         const OnlineTranslationSettings& settings) {
  common::HttpGetRequest request;
  request.url = endpoint_origin(settings.translate_host) + std::string(path);
  request.query = std::move(query);
  request.headers = translate_headers();
  request.timeout = settings.translate_timeout;
  request.max_body_bytes = settings.max_reply_bytes;
  request.ca_file = settings.ca_file;
  common::HttpResponse reply;
  try {
    reply = online_http_get(request);
  } catch (const common::HttpError& error) {
    // Callers see one error type for transport and reply failures. An OnlineServiceError from
    // online_http_get, as when the translation is stopped, passes this handler unchanged.
    throw OnlineServiceError(error.what());
  }
  if (reply.status < 200 || reply.status > 299) {
    throw OnlineServiceError("translation endpoint answered HTTP " + std::to_string(reply.status));
  }
  // A member of a local is not moved implicitly on return, so without std::move the whole body
  // would be copied.
  return std::move(reply.body);
}

OnlineTranslationSettings configured_endpoint() {
  OnlineTranslationSettings settings = online_translation_settings();
  // Checked before a request is built, so an unconfigured endpoint fails without any network
  // traffic.
  if (settings.translate_api_key.empty()) {
    throw OnlineServiceError("translation endpoint has no API key configured");
  }
  return settings;
}

}  // namespace

LanguageMap fetch_supported_languages() {
  const OnlineTranslationSettings settings = configured_endpoint();
  return parse_supported_languages(endpoint_get(
      LANGUAGES_PATH,
      {{"client", "gtx"}, {"display_language", "en"}, {"key", settings.translate_api_key}},
      settings));
}

std::string _translate_primary(const std::string& source_code, const std::string& target_code,
                               const std::string& text) {
  const OnlineTranslationSettings settings = configured_endpoint();
  return parse_translation(endpoint_get(TRANSLATE_PATH,
                                        {{"params.client", "gtx"},
                                         {"query.source_language", source_code},
                                         {"query.target_language", target_code},
                                         {"query.display_language", "en"},
                                         {"query.text", text},
                                         {"key", settings.translate_api_key},
                                         {"data_types", "TRANSLATION"}},
                                        settings));
}

}  // namespace translation
