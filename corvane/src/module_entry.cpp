/*
 * Publishes this module to the game core as a table that pairs each operation declared in
 * operations.h with the function or constant behind it. The core creates menus and entries through
 * the two factories here and receives them as shared pointers.
 */
#include <memory>
#include <string>

#include "common/module.h"
#include "corvane/menu.h"
#include "corvane/operations.h"

namespace {

// The table takes function addresses, and a constructor has none, so this wraps it.
std::shared_ptr<corvane::menu> make_menu(const corvane::menu_options& options) {
  return std::make_shared<corvane::menu>(options);
}

std::shared_ptr<corvane::menu_item> make_menu_item(const std::string& text,
                                                   const corvane::item_name& name, bool is_tts,
                                                   bool enabled) {
  return std::make_shared<corvane::menu_item>(text, name, is_tts, enabled);
}

namespace ops = corvane::operations;

// The table stores pointers to the constants, so they are named objects that live as long as the
// module.
const int menu_object_value = corvane::menu_object;
const int menu_index_value = corvane::menu_index;

const tarnwick::ModuleOperation operations[] = {
    tarnwick::operation<ops::menu>(&make_menu),
    tarnwick::operation<ops::menu_item>(&make_menu_item),
    tarnwick::constant<ops::menu_object>(&menu_object_value),
    tarnwick::constant<ops::menu_index>(&menu_index_value),
    tarnwick::operation<ops::waitjoyhat>(&corvane::waitjoyhat),
    tarnwick::operation<ops::shift_is_down>(&corvane::shift_is_down),
    tarnwick::operation<ops::get_wrapped_lines>(&corvane::get_wrapped_lines),
    tarnwick::operation<ops::get_rendered_text>(&corvane::get_rendered_text),
};

}  // namespace

// Loading has no effects of its own: fonts and caches are made by the first run that needs them.
TARNWICK_MODULE_ENTRY(corvane) { return tarnwick::ModuleTable{"corvane", operations}; }
