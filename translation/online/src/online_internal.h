#pragma once
// Declarations of the online translation shared by its source files and its tests.

#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "translation/online.h"
#include "translation/online_replies.h"

namespace translation {

using LanguageMapPtr = std::shared_ptr<const LanguageMap>;

// A language map kept until dropped; readers keep their copy alive while another thread
// replaces or drops it.
class LanguageMapCache {
 public:
  LanguageMapPtr get() const;
  void put(LanguageMapPtr map);
  void drop();

 private:
  mutable std::mutex mutex_;
  LanguageMapPtr map_;
};

// One supported-languages query to the endpoint.
LanguageMap fetch_supported_languages();

LanguageMapPtr _get_language_map();
LanguageMapPtr _get_fallback_language_map();
std::string _translate_primary(const std::string& source_code, const std::string& target_code,
                               const std::string& text);
std::optional<std::string> _try_primary(const std::string& source_language,
                                        const std::string& destination_language,
                                        const std::string& text, int retries);
std::optional<std::string> _try_fallback(const std::string& source_language,
                                         const std::string& destination_language,
                                         const std::string& text, int retries);
void _language_map_cache_invalidate_on_error();
void _fallback_language_map_cache_invalidate_on_error();

}  // namespace translation
