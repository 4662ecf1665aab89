#pragma once
// Readers of the online translation services' replies. Replies are outside input: each reader
// gives a value or raises OnlineServiceError, whatever the bytes.

#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace translation {

// A failed exchange with one of the services: transport, HTTP status or reply shape.
class OnlineServiceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Lower-case language name -> the service's code, with the names in the order first listed.
struct LanguageMap {
  std::vector<std::string> names;
  std::unordered_map<std::string, std::string> codes;

  void set(const std::string& name, const std::string& code);
  const std::string* find(const std::string& name) const;
};

// The endpoint's list of supported languages, and its translation of one text.
LanguageMap parse_supported_languages(std::string_view body);
std::string parse_translation(std::string_view body);

// The translation in a reply of the MyMemory service; an HTTP error, a reply of another shape,
// an error status in the reply or a usage warning in place of a text is an error.
std::string parse_mymemory_reply(long http_status, std::string_view body);

}  // namespace translation
