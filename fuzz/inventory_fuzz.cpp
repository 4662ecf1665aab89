// Any bytes as a stored item order. The quick reader must agree with a JSON parser wherever it
// answers; reading never fails other than by the parser's own error; what was read, written
// back, reads back the same (names that are valid UTF-8); and a text nested deeper than a saved
// order may be is read as nothing, without exhausting the stack.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/utf8.h"
#include "inventory/saved_order.h"

namespace {

// The deepest nesting the reader takes, and the levels one step of the wrapping byte adds.
constexpr std::size_t MAX_NESTING_DEPTH = 64;
constexpr std::size_t LEVELS_PER_STEP = 16;

void check(const std::string& text, std::size_t wrapped_levels) {
  std::vector<std::string> names;
  try {
    names = inventory::detail::read_saved_order_text(text);
  } catch (const nlohmann::json::exception&) {
    return;
  }
  if (wrapped_levels > MAX_NESTING_DEPTH && !names.empty()) std::abort();

  if (auto quick = inventory::detail::read_plain_string_array(text)) {
    const nlohmann::json parsed = nlohmann::json::parse(text);  // must not throw
    if (!parsed.is_array() || parsed.size() != quick->size()) std::abort();
    for (std::size_t i = 0; i < quick->size(); ++i) {
      if (!parsed[i].is_string() || parsed[i].get<std::string>() != (*quick)[i]) std::abort();
    }
  }

  for (const std::string& name : names) {
    if (!common::is_valid_utf8(name)) return;
  }
  if (!names.empty() && inventory::detail::read_saved_order_text(
                            inventory::detail::saved_order_json(names)) != names) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  check(text, 0);

  // One byte a level would keep deep texts out of a short run's reach: the first byte also
  // wraps the rest in up to 4,080 arrays.
  if (size > 0) {
    const std::size_t levels = data[0] * LEVELS_PER_STEP;
    check(std::string(levels, '[') + text.substr(1) + std::string(levels, ']'), levels);
  }
  return 0;
}
