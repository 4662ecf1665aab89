// Arbitrary bytes as a language text: compile it, translate its own lines with the result, and
// check it. Finding every anchor through the automaton must give the same translations as
// searching each anchor on its own. Bytes after a NUL are not part of the text: they are a
// message of their own, applied as given and repeated to a long message.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "variable_translation/variable_translation.h"

namespace vt = variable_translation;

namespace {

constexpr std::size_t MAX_MESSAGES = 64;

constexpr std::size_t LONG_MESSAGE_SIZE = 8000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\0');
  const std::string_view bytes = input.substr(0, cut);
  const std::string_view independent =
      cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
  const auto text = std::make_shared<const std::string>(bytes);
  const auto rules = vt::build_rules(text);

  // The same rules without terms, once with the automaton and once as a bare list.
  std::vector<std::u32string> anchors;
  for (const vt::detail::Rule& rule : rules->variable_rules)
    anchors.push_back(rule.anchor_code_points());
  const vt::Rules with_matcher(
      std::vector<vt::detail::Rule>(rules->variable_rules), vt::Terms(),
      anchors.empty() ? nullptr : std::make_unique<const vt::detail::AnchorMatcher>(anchors));

  std::size_t messages = 0;
  std::size_t start = 0;
  while (start <= bytes.size() && messages < MAX_MESSAGES) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    // Each line, and each line's text after its first "=", serves as a message.
    const std::string_view line = bytes.substr(start, end - start);
    for (std::string_view message : {line, line.substr(std::min(line.find('='), line.size()))}) {
      (void)vt::apply(message, *rules);
      if (vt::apply(message, with_matcher) != vt::apply(message, rules->variable_rules)) {
        __builtin_trap();
      }
    }
    ++messages;
    start = end + 1;
  }
  if (!independent.empty()) {
    std::string long_message;
    while (long_message.size() < LONG_MESSAGE_SIZE) long_message.append(independent);
    for (std::string_view message : {independent, std::string_view(long_message)}) {
      if (vt::apply(message, with_matcher) != vt::apply(message, rules->variable_rules)) {
        __builtin_trap();
      }
    }
  }
  (void)vt::apply(bytes, *rules);
  (void)vt::get_rules(text);
  (void)vt::validate(bytes);
  return 0;
}
