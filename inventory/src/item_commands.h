#pragma once
// Commands on one item, as a rule the focused one: use it, put it in a favourite slot, drop it
// (whole, or an amount the player types into the text prompt).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace inventory {

// Sends "useitem " + the focused item. Sends nothing with an empty inventory or no focused item.
void useitem();

// Puts the focused item into favoriitem, favoriitem2 or favoriitem3, then always calls
// writeprefs.
void set_favoriitem();
void set_favoriitem2();
void set_favoriitem3();

// Drops `item` (the focused item when empty). With require_amount, first asks the player how
// many, and sends the amount only when it is a whole number not above the count held.
void dropitem(const std::string& item = "", bool require_amount = false);

// The text prompt the amount question goes to: given the title, it blocks until the player
// answers and gives the text typed (empty after a cancel). An empty function restores the text
// prompt module's get_input, bound on first use.
using Prompt = std::function<std::string(const std::string& title)>;
void set_prompt(Prompt prompt);

namespace detail {

// A typed amount: non-empty and every character a decimal digit of any script. Gives the
// amount's ASCII digits without leading zeros ("0" for zero), of any length.
std::optional<std::string> parse_amount(std::string_view answer);

// True when `held` is less than the amount written in ASCII digits without leading zeros.
bool holds_fewer_than(std::int64_t held, std::string_view amount);

// get_input of the text prompt module whose library lies in `folder`, as the module's table
// declares it. Raises PromptUnavailable when it cannot be loaded or bound.
using GetInput = std::string (*)(const std::string& title, const std::string& default_text,
                                 bool timerr, bool iconify);
GetInput bind_get_input(const std::filesystem::path& folder);

}  // namespace detail
}  // namespace inventory
