#pragma once
// Placeholder rules of language files: compiling a language text into rules and plain terms,
// translating a whole message with them, and listing a translator's placeholder mistakes.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/export.h"
#include "variable_translation/anchor_matcher.h"
#include "variable_translation/language_line.h"
#include "variable_translation/rule.h"
#include "variable_translation/rules.h"

TARNWICK_EXPORT_BEGIN
namespace variable_translation {

// A language text is handed around by instance: the rule cache compares instances, not content.
using LanguageText = std::shared_ptr<const std::string>;

// The compiled rules of a language text, compiled again only when another instance is given.
// Safe to call from several threads; a Rules record never changes once built. An absent text
// (nullptr) has no rules and no terms.
std::shared_ptr<const Rules> get_rules(const LanguageText& data);
std::shared_ptr<const Rules> build_rules(const LanguageText& data);
// The same, for a caller that has split the text already: `lines` is split_lines(*data) (empty
// for an absent text), and is read only during the call.
std::shared_ptr<const Rules> get_rules(const LanguageText& data,
                                       std::span<const std::string_view> lines);
std::shared_ptr<const Rules> build_rules(const LanguageText& data,
                                         std::span<const std::string_view> lines);

// The whole message translated by the first rule that fits it, or nothing. Captured values are
// translated in turn down to depth 2; a negative depth counts as 0. Call it qualified: with an
// argument from namespace std, an unqualified call also finds std::apply.
std::optional<std::string> apply(std::string_view text, const Rules& rules, int depth = 0);
std::optional<std::string> apply(std::string_view text, const std::vector<detail::Rule>& rules,
                                 int depth = 0);

// Error texts for the placeholder lines of a language text, in the order found.
std::vector<std::string> validate(std::string_view data);

}  // namespace variable_translation
TARNWICK_EXPORT_END
