#pragma once
// Fields of the shared game state that translation reads and writes.

#include <memory>
#include <string>
#include <unordered_map>

namespace core {

struct TranslationState {
  // Interface language; "en" means English and no translation.
  std::string lang = "en";
  // The loaded language text, handed around by instance: an empty text means nothing is loaded.
  std::shared_ptr<const std::string> lngdata = std::make_shared<const std::string>();
  // The cipher's key object, handed unchanged to file_decrypt and file_encrypt.
  std::string langkey;
  // Finished translations, keyed by the text exactly as it was passed in.
  std::unordered_map<std::string, std::string> transcache;
};

}  // namespace core
