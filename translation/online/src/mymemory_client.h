#pragma once
// Client for the MyMemory translation service, the fallback of the online translation.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "online_internal.h"

namespace translation {

// (lower-case language name, the service's code), in a fixed order.
const std::vector<std::pair<std::string, std::string>>& mymemory_languages();

class MyMemoryClient {
 public:
  // Language names as mymemory_languages() lists them; an unknown name throws.
  MyMemoryClient(std::string_view source_language, std::string_view target_language);

  LanguageMap get_supported_languages() const;

  // Codes as get_supported_languages() gives them; an unknown code throws.
  void set_source(const std::string& code);
  void set_target(const std::string& code);
  std::pair<std::string, std::string> languages() const;

  // Translates between the languages last set.
  std::string translate(const std::string& text);
  // Sets both languages and translates with exactly that pair, as one step: a call running
  // beside it on another thread cannot change the pair this request uses.
  std::string translate_between(const std::string& source_code, const std::string& target_code,
                                const std::string& text);

 private:
  static std::string request_translation(const std::string& source_code,
                                         const std::string& target_code, const std::string& text);

  mutable std::mutex mutex_;
  std::string source_;
  std::string target_;
};

// The one client that the module makes when it loads; nullptr before that.
std::shared_ptr<MyMemoryClient> fallback_translator_instance();

}  // namespace translation
