#include "cycling.h"

#include <SDL_keyboard.h>

#include <algorithm>
#include <optional>
#include <string>

#include "core/speech.h"
#include "state.h"

namespace inventory {
namespace {

ModifierStateSource& modifier_source() {
  static ModifierStateSource source;
  return source;
}

bool any_item_on_current_category() {
  const core::ItemMap& inv = detail::state().inv;
  return std::any_of(inv.begin(), inv.end(), [](const core::ItemEntry& entry) {
    return is_item_on_current_category(entry.first);
  });
}

}  // namespace

void set_modifier_state_source(ModifierStateSource source) {
  modifier_source() = std::move(source);
}

bool alt_is_down() {
  const ModifierStateSource& source = modifier_source();
  // SDL keeps the modifier state it last pumped; reading it cannot fail.
  const std::uint32_t modifiers = source ? source() : static_cast<std::uint32_t>(SDL_GetModState());
  return (modifiers & KMOD_ALT) != 0;
}

bool is_item_on_current_category(std::string_view item) {
  const core::InventoryState& s = detail::state();
  const core::ItemNameSet* names = s.invcategories.find(s.invcategory);
  return names != nullptr && names->contains(item);
}

void cycle_inv(int direction) {
  core::InventoryState& s = detail::state();
  if (s.mapname == "jail") return;
  if (s.died) return;

  // Alt is read once per call: the walk below must not depend on a key changing under it.
  std::optional<bool> alt;
  auto alt_held = [&alt] {
    if (!alt) alt = alt_is_down();
    return *alt;
  };

  if (!any_item_on_current_category() && alt_held()) {
    core::speak("No items on this category");
    return;
  }
  if (!s.watching.empty()) return;

  const auto size = static_cast<std::int64_t>(s.inv.size());
  const std::int64_t step = direction == 1 ? 1 : -1;
  // One round at most: with Alt held an item of the category exists, so it is reached within
  // one pass; the bound keeps the walk finite whatever happens.
  const std::int64_t most_steps = std::max<std::int64_t>(size, 1);
  for (std::int64_t taken = 0; taken < most_steps; ++taken) {
    std::int64_t position = 0;
    // A focus at the end of the range steps past it, as any too-high focus does.
    if (__builtin_add_overflow(s.invpos, step, &position)) position = step > 0 ? size : -1;
    if (position >= size) {
      position = 0;
    } else if (position < 0) {
      position = size - 1;
    }
    s.invpos = position;
    if (!alt_held()) break;
    if (is_item_on_current_category(s.inv.at(static_cast<std::size_t>(position)).first)) break;
  }

  if (s.inv.empty()) {
    core::speak("No items");
    return;
  }
  const core::ItemEntry& focused = s.inv.at(static_cast<std::size_t>(s.invpos));
  core::speak(focused.first + ": " + std::to_string(focused.second) + ".");
  detail::play_category_sound();
  detail::send_category_command();
}

}  // namespace inventory
