#pragma once
// One entry of a menu: a plain record. A spoken entry holds its words in the player's language;
// a sound entry holds the name of the sound file that announces it.

#include <cstdint>
#include <string>
#include <variant>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace corvane {

// The caller's identifier of an entry; the menus only hand it back.
using item_name = std::variant<std::monostate, std::int64_t, double, std::string>;

struct menu_item {
  menu_item(std::string text, item_name name, bool is_tts, bool enabled)
      : text(std::move(text)), name(std::move(name)), is_tts(is_tts), enabled(enabled) {}

  std::string text;
  item_name name;
  // True for a spoken entry, false for a sound-file entry.
  bool is_tts;
  // A disabled entry is drawn in disabled_color and choosing it does nothing.
  bool enabled;
};

}  // namespace corvane
TARNWICK_EXPORT_END
