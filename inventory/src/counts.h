#pragma once
// Item counts in the shared game state's inventory `inv` (an ordered map of item name to
// count), and the item names to which the inventory gives a meaning. The game core calls these
// on its main thread.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace inventory {

// The melee weapons; "knife" and "flail" have fixed priorities, the rest share one.
inline constexpr std::array<std::string_view, 6> melee_names = {"knife", "flail", "machete",
                                                                "stick", "punch", "feet"};
// Fragments whose presence in a lower-cased name marks ammunition ("cartrigges" is the game's
// own spelling).
inline constexpr std::array<std::string_view, 12> ammo_tokens = {
    "ammo", "cartrigges", "gauge", "acp",  "shell",  ".22",
    "9mm",  "5.56",       "7.62",  "7.92", "40_s&w", "40sw"};

// Adds `amount` to the item's count. A name not held yet is appended with `amount` as its count,
// whatever its sign; a held item whose count reaches 0 or below is removed. Raises CountOverflow,
// leaving inv unchanged, when the sum leaves the 64-bit range.
void give(const std::string& item, std::int64_t amount);

// The item's count; 0 when it is not held. A negative count gives 0 and its entry is removed.
std::int64_t get_item_count(const std::string& item);

// The number of items held: the sum of the counts of every entry, as stored (zero and negative
// counts included). Raises CountOverflow when the sum leaves the 64-bit range.
std::int64_t count_total_items();

}  // namespace inventory
