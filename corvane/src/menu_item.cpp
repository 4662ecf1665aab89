#include "corvane/menu_item.h"

#include <algorithm>
#include <string_view>

#include "common/utf8.h"

namespace corvane {
namespace {

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// ASCII text lower-cases letter by letter; anything else needs the full Unicode mapping.
std::string lowered(const std::string& text) {
  if (!is_ascii(text)) return common::to_lower(text);
  std::string out = text;
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return out;
}

}  // namespace

menu_item::menu_item(std::string text, item_name name, bool is_tts, bool enabled)
    : text(std::move(text)),
      name(std::move(name)),
      is_tts(is_tts),
      enabled(enabled),
      lowered_(lowered(this->text)),
      lowered_from_(this->text) {}

const std::string& menu_item::lowered_text() const {
  // The text is a public field: a caller may have changed it since.
  if (text != lowered_from_) {
    lowered_ = lowered(text);
    lowered_from_ = text;
  }
  return lowered_;
}

}  // namespace corvane
