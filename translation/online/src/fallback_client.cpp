/*
 * Translates through MyMemory with one shared client. A request checks its codes against the fixed
 * language table, stores them as the current pair, sends a GET and passes status and body to
 * parse_mymemory_reply. One mutex guards the shared instance and another, in each client, guards
 * its language pair; neither is held during the network exchange. _create_fallback_client must run
 * before fallback_translator_instance gives anything but nullptr.
 */
#include <nlohmann/json.hpp>

#include "mymemory_client.h"
#include "online_http.h"

namespace translation {

namespace {

using nlohmann::json;

// The comparison is exact, including case. The result points into the table and is nullptr for an
// unknown name.
const std::string* code_of_name(std::string_view name) {
  for (const auto& [known_name, code] : mymemory_languages()) {
    if (known_name == name) return &code;
  }
  return nullptr;
}

bool is_known_code(const std::string& code) {
  for (const auto& entry : mymemory_languages()) {
    if (entry.second == code) return true;
  }
  return false;
}

// Throws for an unknown code and otherwise gives back its argument, so callers can use it as a
// plain check before they change anything.
const std::string& checked_code(const std::string& code) {
  if (!is_known_code(code))
    throw OnlineServiceError("MyMemory does not take the language code '" + code + "'");
  return code;
}

// The status may come as the number 200 or the text "200". A floating-point 200.0 is refused, as
// it is not an integer in the parsed JSON.
bool is_status_ok(const json& status) {
  if (status.is_number_integer()) return status.get<long long>() == 200;
  if (status.is_string()) return status.get_ref<const std::string&>() == "200";
  return false;
}

std::mutex instance_mutex;
std::shared_ptr<MyMemoryClient> instance;

}  // namespace

std::string parse_mymemory_reply(long http_status, std::string_view body) {
  // Tested before parsing, because the body of an HTTP error need not be JSON and would hide the
  // status behind a parse error.
  if (http_status < 200 || http_status > 299) {
    throw OnlineServiceError("MyMemory answered HTTP " + std::to_string(http_status));
  }
  json reply;
  try {
    reply = json::parse(body);
  } catch (const json::exception& error) {
    throw OnlineServiceError(std::string("MyMemory reply is not JSON: ") + error.what());
  }
  if (!reply.is_object()) throw OnlineServiceError("MyMemory reply has another shape");
  // Only a literal true ends the reading here; a field that is absent, null or of another type is
  // passed over.
  if (const auto quota = reply.find("quotaFinished");
      quota != reply.end() && quota->is_boolean() && quota->get<bool>()) {
    throw OnlineServiceError("MyMemory quota used up");
  }
  const auto status = reply.find("responseStatus");
  // The status inside the reply is separate from the HTTP one: HTTP 200 with a responseStatus of
  // "403" still fails here.
  if (status == reply.end() || !is_status_ok(*status)) {
    throw OnlineServiceError("MyMemory reported a failure");
  }
  const auto data = reply.find("responseData");
  if (data == reply.end() || !data->is_object())
    throw OnlineServiceError("MyMemory reply holds no data");
  const auto text = data->find("translatedText");
  if (text == data->end() || !text->is_string())
    throw OnlineServiceError("MyMemory reply holds no text");
  const auto& translation = text->get_ref<const std::string&>();
  // The service has handed out its usage warnings in place of a translation.
  if (translation.rfind("MYMEMORY WARNING", 0) == 0)
    throw OnlineServiceError("MyMemory answered with a warning");
  return translation;
}

MyMemoryClient::MyMemoryClient(std::string_view source_language, std::string_view target_language) {
  const std::string* source = code_of_name(source_language);
  const std::string* target = code_of_name(target_language);
  if (source == nullptr || target == nullptr)
    throw OnlineServiceError("MyMemory does not list that language");
  source_ = *source;
  target_ = *target;
}

LanguageMap MyMemoryClient::get_supported_languages() const {
  LanguageMap map;
  for (const auto& [name, code] : mymemory_languages()) map.set(name, code);
  return map;
}

void MyMemoryClient::set_source(const std::string& code) {
  // Checked before the lock and the assignment, so an unknown code leaves the earlier source in
  // place.
  checked_code(code);
  std::lock_guard lock(mutex_);
  source_ = code;
}

void MyMemoryClient::set_target(const std::string& code) {
  checked_code(code);
  std::lock_guard lock(mutex_);
  target_ = code;
}

std::pair<std::string, std::string> MyMemoryClient::languages() const {
  std::lock_guard lock(mutex_);
  return {source_, target_};
}

std::string MyMemoryClient::translate(const std::string& text) {
  // Works on a copy of the pair taken under the lock, so the request itself runs unlocked and a
  // setter need not wait for the network.
  const auto [source, target] = languages();
  return request_translation(source, target, text);
}

std::string MyMemoryClient::translate_between(const std::string& source_code,
                                              const std::string& target_code,
                                              const std::string& text) {
  // Both codes are checked before either is stored, so a bad target cannot leave a new source
  // beside the old target.
  checked_code(source_code);
  checked_code(target_code);
  {
    std::lock_guard lock(mutex_);
    source_ = source_code;
    target_ = target_code;
  }
  // Passes the arguments and not the members, which another thread may have changed since the lock
  // was released.
  return request_translation(source_code, target_code, text);
}

std::string MyMemoryClient::request_translation(const std::string& source_code,
                                                const std::string& target_code,
                                                const std::string& text) {
  const OnlineTranslationSettings settings = online_translation_settings();
  common::HttpGetRequest request;
  std::string base = settings.fallback_base_url;
  while (!base.empty() && base.back() == '/') base.pop_back();
  request.url = base + "/get";
  // The two codes travel as one value with a bar between them: "en" and "ar" become "en|ar".
  request.query = {{"q", text}, {"langpair", source_code + "|" + target_code}};
  request.timeout = settings.fallback_timeout;
  request.max_body_bytes = settings.max_reply_bytes;
  request.ca_file = settings.ca_file;
  try {
    const common::HttpResponse reply = online_http_get(request);
    return parse_mymemory_reply(reply.status, reply.body);
  } catch (const common::HttpError& error) {
    throw OnlineServiceError(error.what());
  }
}

std::shared_ptr<MyMemoryClient> fallback_translator_instance() {
  // The caller gets its own shared pointer, copied under the lock, and can use the client after
  // the lock is released.
  std::lock_guard lock(instance_mutex);
  return instance;
}

void _create_fallback_client() {
  std::lock_guard lock(instance_mutex);
  // A repeated call keeps the existing client together with the languages last set on it.
  if (!instance) instance = std::make_shared<MyMemoryClient>("english", "arabic");
}

}  // namespace translation
