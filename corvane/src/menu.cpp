/*
 * Holds a menu's setup and its entries. Options arrive either as a ready menu_options or by name
 * through set(), and the constructor copies them before giving every other field its starting
 * value. The add methods append to items and note each entry's lowered first character in
 * first_letters, while the getters look entries up by a 1-based index. reset() empties the list
 * and, when complete, also returns options and callbacks to their defaults.
 */
#include "corvane/menu.h"

#include <string>

#include "common/utf8.h"
#include "corvane/errors.h"
#include "translation/duration.h"

namespace corvane {
namespace {

// The anchor after which a spoken entry may carry an age ("... was last active 2 days ago.").
constexpr std::string_view LAST_ACTIVE_ANCHOR = "was last active";

// The value must hold exactly the field's type, as nothing is converted: an int given for a bool
// option raises option_error and leaves the field unchanged.
template <typename T>
bool assign_option(std::string_view name, const menu_options::value& given, T& field) {
  const T* typed = std::get_if<T>(&given);
  if (typed == nullptr)
    throw option_error("menu option " + std::string(name) + " has a value of the wrong kind");
  field = *typed;
  return true;
}

// The lower-cased first character of a text; empty for an empty text.
std::string lowered_first_character(const std::string& text) {
  // Works on code points, not bytes, so that a first letter outside ASCII is not cut in the
  // middle.
  const std::u32string code_points = common::to_code_points(text);
  if (code_points.empty()) return {};
  return common::to_lower(common::to_utf8(code_points.front()));
}

// The 0-based list position that a 1-based index names, counting 0 and below from the end.
std::size_t entry_position(int index, std::size_t count) {
  // With 5 entries, 1 gives 0 and 5 gives 4; 0 gives 4, the last, -1 gives 3, and -5 gives -1,
  // which raises. An empty menu raises for every index. The wider type keeps extreme int values
  // from overflowing.
  const long long position =
      index > 0 ? static_cast<long long>(index) - 1 : static_cast<long long>(count) + index - 1;
  if (position < 0 || position >= static_cast<long long>(count)) {
    throw item_index_error("menu has no entry at index " + std::to_string(index) + " (it has " +
                           std::to_string(count) + ")");
  }
  return static_cast<std::size_t>(position);
}

}  // namespace

bool menu_options::set(std::string_view name, const value& given) {
  if (name == "music") return assign_option(name, given, music);
  if (name == "screen") return assign_option(name, given, screen);
  if (name == "up_and_down") return assign_option(name, given, up_and_down);
  if (name == "left_and_right") return assign_option(name, given, left_and_right);
  if (name == "pan_sounds") return assign_option(name, given, pan_sounds);
  if (name == "click_sound") return assign_option(name, given, click_sound);
  if (name == "enter_sound") return assign_option(name, given, enter_sound);
  if (name == "edge_sound") return assign_option(name, given, edge_sound);
  if (name == "wrap_sound") return assign_option(name, given, wrap_sound);
  if (name == "open_sound") return assign_option(name, given, open_sound);
  if (name == "escape_sound") return assign_option(name, given, escape_sound);
  if (name == "return_type") return assign_option(name, given, return_type);
  if (name == "home_and_end") return assign_option(name, given, home_and_end);
  if (name == "wrap") return assign_option(name, given, wrap);
  if (name == "select_with_enter") return assign_option(name, given, select_with_enter);
  if (name == "select_with_space") return assign_option(name, given, select_with_space);
  if (name == "announce_position_info") return assign_option(name, given, announce_position_info);
  // Not an option: tolerated without effect.
  return false;
}

// Applied in the order given, so a repeated name keeps its last value. Unknown names are skipped,
// but a value of the wrong kind still raises.
menu_options menu_options::named(std::initializer_list<std::pair<std::string_view, value>> given) {
  menu_options options;
  for (const auto& [name, value] : given) options.set(name, value);
  return options;
}

menu::menu(const menu_options& options) : menu_options(options) { start_fixed_fields(); }

void menu::start_fixed_fields() {
  pool = core::SoundPool(MENU_POOL_SIZE);
  callback = nullptr;
  callback2 = nullptr;
  selection_callback = nullptr;
  dirty = true;
  last_matching_indices.clear();
  last_prefix.clear();
  loading_more = false;
  actual_items_fitting_on_screen = 1;
  list_left_x = 0;
  allow_escape = true;
  at_edge = false;
  // -1 means that no entry is chosen yet: from here cycle() moves to the last entry going up and
  // to the first going down.
  position = -1;
  items.clear();
  first_letters.clear();
  letter_input.clear();
  last_input_time = 0;
  input_timeout = 1;
  last_letter.clear();
  last_letter_count = 0;
  selected_with_shift = false;
}

void menu::reset(bool completely) {
  position = -1;
  items = {};
  first_letters = {};
  // A partial reset stops here, keeping the options, the callbacks and the sound pool for the next
  // list.
  if (!completely) return;
  menu_options::operator=(menu_options{});
  start_fixed_fields();
}

void menu::add_item_tts(const std::string& text, item_name name, bool enabled) {
  if (text.empty()) return;
  // Translated once, here, and stored that way; speak_item() therefore speaks it as pretranslated.
  // The first letter is also taken from the translated text, matching what the player hears.
  const std::string translated =
      translation::translate_text_with_trailing_duration(common::trim(text), LAST_ACTIVE_ANCHOR);
  items.push_back(std::make_shared<menu_item>(translated, std::move(name), true, enabled));
  // An entry without a first character (blanks only) is kept, without a first letter.
  if (std::string first = lowered_first_character(translated); !first.empty()) {
    // An entry without a first letter adds nothing, so positions in first_letters need not match
    // those in items.
    first_letters.push_back(std::move(first));
  }
  dirty = true;
}

// The file name is stored untrimmed and untranslated, because speak_item() plays it as a sound.
// Unlike a spoken entry, an empty one is still added.
void menu::add_item(const std::string& file, item_name name, bool enabled) {
  items.push_back(std::make_shared<menu_item>(file, std::move(name), false, enabled));
  if (std::string first = lowered_first_character(file); !first.empty()) {
    first_letters.push_back(std::move(first));
  }
  dirty = true;
}

item_name menu::get_item_name(int index) const {
  return items[entry_position(index, items.size())]->name;
}

std::string menu::get_item_text(int index) const {
  return items[entry_position(index, items.size())]->text;
}

}  // namespace corvane
