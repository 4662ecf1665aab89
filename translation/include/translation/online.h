#pragma once
// Free-text translation between two named languages ("english", "arabic"): the online
// endpoint first, the MyMemory service when every attempt there failed.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/export.h"

namespace translation {

// What google_translate gives when every attempt on both services failed.
inline constexpr std::string_view TRANSLATE_SERVICE_ERROR = "__translate_service_error__";

struct OnlineTranslationSettings {
  // The endpoint's host ("translate-pa.googleapis.com", reached over https), or a whole origin
  // with scheme and port ("http://127.0.0.1:8080"; plain http only for loopback addresses).
  std::string translate_host = "translate-pa.googleapis.com";
  // The "key" of every endpoint request. Empty means the endpoint is not configured: its
  // attempts fail without sending anything, and the fallback service answers.
  std::string translate_api_key;
  // The MyMemory service's origin; its translate operation is "/get" below it.
  std::string fallback_base_url = "https://api.mymemory.translated.net";
  std::chrono::milliseconds translate_timeout{10000};
  std::chrono::milliseconds fallback_timeout{10000};
  // A longer reply fails its attempt.
  std::size_t max_reply_bytes = 1024 * 1024;
  // Certificate authorities to trust instead of the system's store; empty for the system's.
  std::string ca_file;
};

OnlineTranslationSettings online_translation_settings();
// Changing the endpoint's host or key drops its cached language list.
void set_online_translation_settings(const OnlineTranslationSettings& settings);
void set_translate_host(const std::string& host);
void set_translate_api_key(const std::string& key);
void set_fallback_base_url(const std::string& url);
void set_translate_timeout(std::chrono::milliseconds timeout);
void set_fallback_timeout(std::chrono::milliseconds timeout);
void set_online_ca_file(const std::string& path);

// The translation (possibly empty); nothing when a name is empty or not supported by the
// service that answered; TRANSLATE_SERVICE_ERROR when both services failed. Blocks while it
// asks; safe to call from several threads at once.
TARNWICK_EXPORT std::optional<std::string> google_translate(const std::string& source_language,
                                                            const std::string& destination_language,
                                                            const std::string& text);

// For the end of the process: the online requests in flight end at once, within about a
// second (their attempts fail, so a translation that waits on them gives
// TRANSLATE_SERVICE_ERROR), and every later request fails without being sent, until
// resume_online_translation().
TARNWICK_EXPORT void stop_online_translation();
TARNWICK_EXPORT void resume_online_translation();

// The lower-cased language names that the endpoint supports, in its order; empty on failure.
std::vector<std::string> google_get_translation_languages();

// Creates the fallback translation client; part of the module's first-loading effects.
void _create_fallback_client();

}  // namespace translation
