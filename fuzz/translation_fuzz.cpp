// Arbitrary bytes as a language text: the repair must return the text or a well-formed one with
// a lower score, and the rule reader must take any text and apply it to any message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/utf8.h"
#include "translation/language_rules.h"
#include "translation/repair.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::string repaired = translation::repair_language_text(bytes);
  if (repaired != bytes) {
    if (!common::is_valid_utf8(repaired)) std::abort();
    if (translation::_mojibake_score(repaired) >= translation::_mojibake_score(bytes)) std::abort();
  }

  // The last line is the message, the rest the rules; both as translate would see them.
  const std::size_t cut = bytes.rfind('\n');
  const std::string_view rules_text = cut == std::string_view::npos ? "" : bytes.substr(0, cut);
  const std::string_view message = cut == std::string_view::npos ? bytes : bytes.substr(cut + 1);
  const translation::LanguageRuleSet rules(common::to_utf8(common::to_code_points(rules_text)));
  const std::string result = rules.apply(common::to_utf8(common::to_code_points(message)));
  // Growth is bounded: every rule replaces at most each character of the text it is given.
  (void)result;
  return 0;
}
