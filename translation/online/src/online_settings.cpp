/*
 * Holds the one set of online translation settings behind a mutex. Readers get a full copy, and
 * every setter goes through change_settings, which also drops the endpoint's cached language list
 * when the host or key has changed.
 */
#include <mutex>

#include "online_internal.h"

namespace translation {

namespace {

std::mutex settings_mutex;

// Returns a reference to the shared object, so callers must hold settings_mutex for as long as
// they use it.
OnlineTranslationSettings& current() {
  static OnlineTranslationSettings settings;
  return settings;
}

template <typename Change>
void change_settings(Change change) {
  bool endpoint_changed = false;
  {
    std::lock_guard lock(settings_mutex);
    OnlineTranslationSettings& settings = current();
    // Copies, not references, because the change overwrites these strings in place and the
    // comparison below needs the old values.
    const std::string host = settings.translate_host;
    const std::string key = settings.translate_api_key;
    change(settings);
    endpoint_changed = settings.translate_host != host || settings.translate_api_key != key;
  }
  // A list fetched from another endpoint (or with another key) says nothing about this one.
  if (endpoint_changed) _language_map_cache_invalidate_on_error();
}

}  // namespace

OnlineTranslationSettings online_translation_settings() {
  std::lock_guard lock(settings_mutex);
  return current();
}

void set_online_translation_settings(const OnlineTranslationSettings& settings) {
  change_settings([&](OnlineTranslationSettings& s) { s = settings; });
}

void set_translate_host(const std::string& host) {
  change_settings([&](OnlineTranslationSettings& s) { s.translate_host = host; });
}

void set_translate_api_key(const std::string& key) {
  change_settings([&](OnlineTranslationSettings& s) { s.translate_api_key = key; });
}

void set_fallback_base_url(const std::string& url) {
  change_settings([&](OnlineTranslationSettings& s) { s.fallback_base_url = url; });
}

void set_translate_timeout(std::chrono::milliseconds timeout) {
  change_settings([&](OnlineTranslationSettings& s) { s.translate_timeout = timeout; });
}

void set_fallback_timeout(std::chrono::milliseconds timeout) {
  change_settings([&](OnlineTranslationSettings& s) { s.fallback_timeout = timeout; });
}

void set_online_ca_file(const std::string& path) {
  change_settings([&](OnlineTranslationSettings& s) { s.ca_file = path; });
}

}  // namespace translation
