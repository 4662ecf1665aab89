#pragma once
// One entry of a menu: a plain record. A spoken entry holds its words in the player's language;
// a sound entry holds the name of the sound file that announces it.

#include <cstdint>
#include <string>
#include <variant>

namespace corvane {

// The caller's identifier of an entry; the menus only hand it back.
using item_name = std::variant<std::monostate, std::int64_t, double, std::string>;

struct menu_item {
  menu_item(std::string text, item_name name, bool is_tts, bool enabled);

  std::string text;
  item_name name;
  // True for a spoken entry, false for a sound-file entry.
  bool is_tts;
  // A disabled entry is drawn in disabled_color and choosing it does nothing.
  bool enabled;

  // The text fully lower-cased, for the first-letter search. Made with the entry and kept, so
  // that a key press compares instead of converting; made again only after `text` changed.
  const std::string& lowered_text() const;

 private:
  mutable std::string lowered_;
  mutable std::string lowered_from_;  // the text that lowered_ was made from
};

}  // namespace corvane
