#pragma once
// The corvane module's table: what the game core binds by name, with its type (see
// common/module.h). The core makes menus through `menu` and then calls their members directly.

#include <memory>
#include <string>

#include "common/module.h"
#include "corvane/menu.h"
#include "corvane/menu_item.h"
#include "corvane/rendering.h"

namespace corvane::operations {

struct menu
    : tarnwick::declared_operation<"menu", std::shared_ptr<corvane::menu>(const menu_options&)> {};
struct menu_item : tarnwick::declared_operation<"menu_item", std::shared_ptr<corvane::menu_item>(
                                                                 const std::string&,
                                                                 const item_name&, bool, bool)> {};
struct menu_object : tarnwick::declared_operation<"menu_object", int> {};
struct menu_index : tarnwick::declared_operation<"menu_index", int> {};
struct waitjoyhat : tarnwick::declared_operation<"waitjoyhat", void()> {};
struct shift_is_down : tarnwick::declared_operation<"shift_is_down", bool()> {};
struct get_wrapped_lines
    : tarnwick::declared_operation<"get_wrapped_lines",
                                   std::shared_ptr<const line_list>(const std::string&, text_font&,
                                                                    double)> {};
struct get_rendered_text
    : tarnwick::declared_operation<"get_rendered_text",
                                   surface_ptr(const std::string&, text_font&, rgb)> {};

}  // namespace corvane::operations
