#pragma once
// The corvane module's table: what the game core binds by name, with its type (see
// common/module.h). The core makes menus through `menu` and then calls their members directly.

#include <memory>
#include <string>

#include "corvane/menu.h"
#include "corvane/menu_item.h"
#include "corvane/rendering.h"

namespace corvane::operations {

struct menu {
  static constexpr const char* name = "menu";
  using type = std::shared_ptr<corvane::menu>(const menu_options&);
};
struct menu_item {
  static constexpr const char* name = "menu_item";
  using type = std::shared_ptr<corvane::menu_item>(const std::string&, const item_name&, bool,
                                                   bool);
};
struct menu_object {
  static constexpr const char* name = "menu_object";
  using type = int;
};
struct menu_index {
  static constexpr const char* name = "menu_index";
  using type = int;
};
struct waitjoyhat {
  static constexpr const char* name = "waitjoyhat";
  using type = void();
};
struct shift_is_down {
  static constexpr const char* name = "shift_is_down";
  using type = bool();
};
struct get_wrapped_lines {
  static constexpr const char* name = "get_wrapped_lines";
  using type = std::shared_ptr<const line_list>(const std::string&, text_font&, double);
};
struct get_rendered_text {
  static constexpr const char* name = "get_rendered_text";
  using type = surface_ptr(const std::string&, text_font&, rgb);
};

}  // namespace corvane::operations
