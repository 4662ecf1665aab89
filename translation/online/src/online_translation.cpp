/*
 * Translates a text through the endpoint first and through MyMemory when the endpoint keeps
 * failing. Both paths turn language names into codes with a cached map, send the request, and on
 * an exception drop that map before the next attempt. Three results must be kept apart: a text,
 * nothing for a language that is not listed, and TRANSLATE_SERVICE_ERROR when all attempts failed.
 */
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "common/absorb.h"
#include "mymemory_client.h"
#include "online_internal.h"

namespace translation {

namespace {

LanguageMapCache& language_map_cache() {
  static LanguageMapCache cache;
  return cache;
}

LanguageMapCache& fallback_language_map_cache() {
  static LanguageMapCache cache;
  return cache;
}

std::shared_ptr<MyMemoryClient> fallback_client() {
  // Holding a shared pointer keeps the client alive for the whole call made through it.
  std::shared_ptr<MyMemoryClient> client = fallback_translator_instance();
  if (!client) throw OnlineServiceError("the fallback translation client was not made");
  return client;
}

}  // namespace

void _language_map_cache_invalidate_on_error() { language_map_cache().drop(); }

void _fallback_language_map_cache_invalidate_on_error() { fallback_language_map_cache().drop(); }

// Two threads that find the cache empty at once both fetch; the later answer wins, which is
// as good as the earlier one.
LanguageMapPtr _get_language_map() {
  if (LanguageMapPtr cached = language_map_cache().get()) return cached;
  // A failed fetch throws before put, so the cache never holds a partial or failed list.
  auto fetched = std::make_shared<const LanguageMap>(fetch_supported_languages());
  language_map_cache().put(fetched);
  return fetched;
}

LanguageMapPtr _get_fallback_language_map() {
  if (LanguageMapPtr cached = fallback_language_map_cache().get()) return cached;
  // This list comes from the client's built-in table, so filling the cache needs no network
  // request.
  auto fetched = std::make_shared<const LanguageMap>(fallback_client()->get_supported_languages());
  fallback_language_map_cache().put(fetched);
  return fetched;
}

// Gives the marker only after every attempt has thrown. With retries at 2, a first failure
// followed by a success gives the text; with retries at 0 the marker comes back at once.
std::optional<std::string> _try_primary(const std::string& source_language,
                                        const std::string& destination_language,
                                        const std::string& text, int retries) {
  for (int attempt = 0; attempt < retries; ++attempt) {
    // Any failure of the exchange or of its reply is worth another attempt.
    std::optional<std::string> answer;
    const bool answered = common::absorb<std::exception>(
        [&] {
          const LanguageMapPtr map = _get_language_map();
          const std::string* source_code = map->find(source_language);
          const std::string* target_code = map->find(destination_language);
          if (source_code != nullptr && target_code != nullptr) {
            answer = _translate_primary(*source_code, *target_code, text);
          }
          // An unlisted language also counts as answered: the answer stays empty and the loop
          // ends, since asking again would not help.
          return true;
        },
        [] {
          // The failure may come from outdated codes, so the next attempt fetches the list afresh.
          _language_map_cache_invalidate_on_error();
          return false;
        });
    if (answered) return answer;
  }
  return std::string(TRANSLATE_SERVICE_ERROR);
}

std::optional<std::string> _try_fallback(const std::string& source_language,
                                         const std::string& destination_language,
                                         const std::string& text, int retries) {
  for (int attempt = 0; attempt < retries; ++attempt) {
    std::optional<std::string> answer;
    const bool answered = common::absorb<std::exception>(
        [&] {
          const LanguageMapPtr map = _get_fallback_language_map();
          const std::string* source_code = map->find(source_language);
          const std::string* target_code = map->find(destination_language);
          if (source_code != nullptr && target_code != nullptr) {
            // Sends both codes in one call, because the client is shared and separate setters
            // could mix the pairs of two threads.
            answer = fallback_client()->translate_between(*source_code, *target_code, text);
          }
          return true;
        },
        [] {
          _fallback_language_map_cache_invalidate_on_error();
          return false;
        });
    if (answered) return answer;
  }
  return std::string(TRANSLATE_SERVICE_ERROR);
}

// Without an API key, for example, both endpoint attempts throw, the marker comes back and
// MyMemory is tried twice. If that fails too, the caller receives the marker as an ordinary string
// and must compare for it.
std::optional<std::string> google_translate(const std::string& source_language,
                                            const std::string& destination_language,
                                            const std::string& text) {
  if (source_language.empty() || destination_language.empty()) return std::nullopt;
  std::optional<std::string> primary = _try_primary(source_language, destination_language, text, 2);
  // Only the marker leads to the fallback. An empty optional, for a language the endpoint does not
  // list, is returned as it is, even if MyMemory would know that language.
  if (!primary || *primary != TRANSLATE_SERVICE_ERROR) return primary;
  return _try_fallback(source_language, destination_language, text, 2);
}

std::vector<std::string> google_get_translation_languages() {
  // Makes a single attempt, and a failure gives an empty list. The names are returned by value, as
  // the map pointer lives only until the end of that expression.
  return common::absorb<std::exception>([] { return _get_language_map()->names; },
                                        [] { return std::vector<std::string>(); });
}

}  // namespace translation
