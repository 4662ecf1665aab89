// Any bytes as a stored item order. The quick reader must agree with a JSON parser wherever it
// answers; reading never fails other than by the parser's own error; and what was read, written
// back, reads back the same (names that are valid UTF-8).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/utf8.h"
#include "inventory/saved_order.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::vector<std::string> names;
  try {
    names = inventory::detail::read_saved_order_text(text);
  } catch (const nlohmann::json::exception&) {
    return 0;
  }

  if (auto quick = inventory::detail::read_plain_string_array(text)) {
    const nlohmann::json parsed = nlohmann::json::parse(text);  // must not throw
    if (!parsed.is_array() || parsed.size() != quick->size()) std::abort();
    for (std::size_t i = 0; i < quick->size(); ++i) {
      if (!parsed[i].is_string() || parsed[i].get<std::string>() != (*quick)[i]) std::abort();
    }
  }

  for (const std::string& name : names) {
    if (!common::is_valid_utf8(name)) return 0;
  }
  if (!names.empty() &&
      inventory::detail::read_saved_order_text(inventory::detail::saved_order_json(names)) != names) {
    std::abort();
  }
  return 0;
}
