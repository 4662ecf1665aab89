#include "translation/translate.h"

#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "common/utf8.h"
#include "core/globals.h"
#include "loaded_language.h"
#include "variable_translation/variable_translation.h"

namespace translation {
namespace {

using LanguageText = std::shared_ptr<const std::string>;

struct LanguageRulesCache {
  std::mutex mutex;
  LanguageText rules_source;
  std::shared_ptr<const LanguageRuleSet> rules;
};

LanguageRulesCache& language_rules_cache() {
  static LanguageRulesCache cache;
  return cache;
}

// The rules parsed from one language text instance; compared by identity, never by content.
// Holding the instance keeps its address from being reused by another text. `lines`, when
// given, are the text's lines split already.
std::shared_ptr<const LanguageRuleSet> language_rules_for(
    const LanguageText& data, std::optional<std::span<const std::string_view>> lines = {}) {
  LanguageRulesCache& cache = language_rules_cache();
  std::lock_guard lock(cache.mutex);
  if (!cache.rules || cache.rules_source != data) {
    cache.rules = lines ? std::make_shared<const LanguageRuleSet>(data, *lines)
                        : std::make_shared<const LanguageRuleSet>(data);
    cache.rules_source = data;
  }
  return cache.rules;
}

bool language_rules_cached(const LanguageText& data) {
  LanguageRulesCache& cache = language_rules_cache();
  std::lock_guard lock(cache.mutex);
  return cache.rules && cache.rules_source == data;
}

struct TextRules {
  std::shared_ptr<const variable_translation::Rules> placeholder;
  std::shared_ptr<const LanguageRuleSet> language;
};

// Both kinds of rules of a text. A new text has its lines split once and both kinds built at
// the same time on two threads: they are independent, and a large file's first translation
// then waits for the slower of the two instead of their sum.
TextRules rules_for(const LanguageText& data) {
  if (language_rules_cached(data)) {
    return {variable_translation::get_rules(data), language_rules_for(data)};
  }
  const std::vector<std::string_view> lines =
      data ? variable_translation::split_lines(*data) : std::vector<std::string_view>();
  const std::span<const std::string_view> shared_lines(lines);
  std::future<std::shared_ptr<const LanguageRuleSet>> language;
  try {
    language = std::async(std::launch::async,
                          [&data, shared_lines] { return language_rules_for(data, shared_lines); });
  } catch (const std::system_error&) {
    // No thread to be had: build them one after the other.
    return {variable_translation::get_rules(data, shared_lines),
            language_rules_for(data, shared_lines)};
  }
  // Should this throw, the future still waits for its thread before `lines` goes.
  std::shared_ptr<const variable_translation::Rules> placeholder =
      variable_translation::get_rules(data, shared_lines);
  return {std::move(placeholder), language.get()};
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
  const TextRules text_rules = rules_for(data);
  const std::shared_ptr<const variable_translation::Rules>& rules = text_rules.placeholder;
  if (rules && rules->terms.find(lowered) == nullptr) {
    if (std::optional<std::string> result = variable_translation::apply(text, *rules)) {
      state.transcache.store_bounded(std::move(orig_txt), *result, TRANSCACHE_LIMIT);
      return std::move(*result);
    }
  }

  std::string result = text_rules.language->apply(std::move(text), std::move(lowered));
  state.transcache.store_bounded(std::move(orig_txt), result, TRANSCACHE_LIMIT);
  return result;
}

}  // namespace translation
