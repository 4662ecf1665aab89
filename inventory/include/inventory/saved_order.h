#pragma once
// The player's own item order, remembered per game server and player in the core's settings
// store `sd` under "inventory_order::" + server + "::" + player. The value is a JSON array of
// item names: the last saved display order first, then every name saved earlier and not held at
// that time, so an item that comes back finds its place again.
//
// The library does not export this: the benchmark and fuzz target that call it link the
// module's objects.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inventory {

// The store key for the current `netaddress` and `name`.
std::string _inventory_order_pref_key();

// The saved order; the empty list when there is none or anything fails (no store, a failing
// store, a text that is not a JSON array). Elements that are not strings come back as their JSON
// text.
std::vector<std::string> _load_saved_inventory_order();

// Stores the display order of `inv` followed by the saved names not held now, then saves the
// store. Does nothing without a store or with an empty inventory; swallows every failure.
void save_inventory_order();

namespace detail {

// One part of the key: trimmed of Unicode white space, fully lower-cased, "default" when empty.
std::string normalise_key_part(std::string_view value);

// The stored JSON text of a list of names: elements joined by ", ", quotes, backslashes, control
// characters and DEL escaped, every character outside ASCII as \uXXXX with lower-case hex
// (surrogate pairs beyond the basic plane). Malformed UTF-8 is written as U+FFFD.
std::string saved_order_json(const std::vector<std::string>& names);

// The names of a stored JSON text: the elements of an array, those that are not strings in their
// JSON text; nothing for any other text, nor for one whose arrays and objects nest more than 64
// deep. Raises nlohmann's parse error for text that is not JSON.
std::vector<std::string> read_saved_order_text(const std::string& text);

// The quick road for the arrays this module writes: an array of strings whose raw text is
// printable ASCII (escapes included). Nothing for anything else, which the general road reads.
std::optional<std::vector<std::string>> read_plain_string_array(std::string_view text);

// The names of `first` followed by those of `second`, each name at its first occurrence only.
std::vector<std::string> merge_orders(const std::vector<std::string>& first,
                                      const std::vector<std::string>& second);

}  // namespace detail
}  // namespace inventory
