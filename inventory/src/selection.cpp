/*
 * Maintains the list of selected item names inside the shared inventory state. Reads and edits go
 * through one getter that creates the list when it is absent, and they work on the stored list by
 * reference. Membership queries first prune it against the current inventory, so they can write to
 * the state too. Toggling edits the list at the focused item without pruning.
 */
#include "selection.h"

#include <algorithm>
#include <unordered_set>

#include "core/speech.h"
#include "state.h"

namespace inventory {

void clear_inventory_selection() { detail::state().inventory_selected_items.emplace(); }

std::vector<std::string>& _get_inventory_selection() {
  auto& selection = detail::state().inventory_selected_items;
  if (!selection) selection.emplace();
  return *selection;
}

std::vector<std::string>& _prune_inventory_selection() {
  std::vector<std::string>& selection = _get_inventory_selection();
  const core::ItemMap& inv = detail::state().inv;
  std::vector<std::string> pruned;
  pruned.reserve(selection.size());
  // Holds views into the strings of `selection`; a repeated name fails to insert, so its first
  // occurrence is the one kept.
  std::unordered_set<std::string_view> kept;
  for (const std::string& name : selection) {
    if (inv.contains(name) && kept.insert(name).second) pruned.push_back(name);
  }
  // Kept names are never dropped, so equal sizes mean an unchanged list.
  if (pruned.size() != selection.size()) {
    // The views must go before the assignment below frees the strings they point into.
    kept.clear();
    selection = std::move(pruned);
  }
  return selection;
}

bool is_inventory_item_selected(std::string_view item_name) {
  const std::vector<std::string>& selection = _prune_inventory_selection();
  return std::find(selection.begin(), selection.end(), item_name) != selection.end();
}

bool toggle_selected_inventory_item() {
  core::InventoryState& s = detail::state();
  if (s.inv.empty()) {
    core::speak("No items");
    return false;
  }
  // With three items a focus of 7 becomes 2, and -1 becomes 0, the first item rather than the
  // last.
  const std::size_t position = detail::clamp_position(s.invpos, s.inv.size());
  if (static_cast<std::int64_t>(position) != s.invpos)
    s.invpos = static_cast<std::int64_t>(position);
  const std::string item = s.inv.at(position).first;

  std::vector<std::string>& selection = _get_inventory_selection();
  auto found = std::find(selection.begin(), selection.end(), item);
  if (found != selection.end()) {
    selection.erase(found);
    core::speak(item + " unselected. " + std::to_string(selection.size()) + " selected.");
  } else {
    selection.push_back(item);
    core::speak(item + " selected. " + std::to_string(selection.size()) + " selected.");
  }
  return true;
}

}  // namespace inventory
