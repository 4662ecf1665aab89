#include "translation/translate.h"

#include <mutex>
#include <utility>

#include "common/utf8.h"
#include "core/globals.h"
#include "variable_translation/variable_translation.h"

namespace translation {
namespace {

using LanguageText = std::shared_ptr<const std::string>;

// The rules parsed from one language text instance; compared by identity, never by content.
// Holding the instance keeps its address from being reused by another text.
std::shared_ptr<const LanguageRuleSet> language_rules_for(const LanguageText& data) {
  static std::mutex mutex;
  static LanguageText rules_source;
  static std::shared_ptr<const LanguageRuleSet> rules;
  std::lock_guard lock(mutex);
  if (!rules || rules_source != data) {
    rules = std::make_shared<const LanguageRuleSet>(data);
    rules_source = data;
  }
  return rules;
}

// Text from the network may be ill-formed; the rules work on well-formed text.
std::string well_formed(std::string_view txt) {
  if (common::is_valid_utf8(txt)) return std::string(txt);
  return common::to_utf8(common::to_code_points(txt));
}

}  // namespace

std::shared_ptr<const LanguageRuleSet> _language_rules() {
  return language_rules_for(core::globals().lngdata.load());
}

std::string translate(std::string_view txt) {
  core::Globals& state = core::globals();
  if (state.lang == "en") return std::string(txt);
  if (std::optional<std::string> cached = state.transcache.find(txt)) return std::move(*cached);

  std::string orig_txt(txt);
  LanguageText data = state.lngdata.load();
  if (data->empty()) data = load_language_file();

  std::string text = well_formed(txt);
  std::string lowered = common::to_lower(text);
  std::shared_ptr<const variable_translation::Rules> rules = variable_translation::get_rules(data);
  if (rules && rules->terms.find(lowered) == nullptr) {
    if (std::optional<std::string> result = variable_translation::apply(text, *rules)) {
      state.transcache.store_bounded(std::move(orig_txt), *result, TRANSCACHE_LIMIT);
      return std::move(*result);
    }
  }

  std::string result = language_rules_for(data)->apply(std::move(text), std::move(lowered));
  state.transcache.store_bounded(std::move(orig_txt), result, TRANSCACHE_LIMIT);
  return result;
}

}  // namespace translation
