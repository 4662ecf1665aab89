/*
 * Rearranges the shared `inv` by building a new entry list, replacing the whole map and then
 * pointing `invpos` at the right item. The block moves start from the pruned selection: the map is
 * split into the selected block and the rest, an insertion index is worked out within the rest,
 * and the two are joined again. Refusals return before `inv` is touched. The announcement comes
 * last because it also saves the order, which it reads from `inv` as then stored.
 */
#include "moves.h"

#include <algorithm>
#include <exception>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/absorb.h"
#include "core/errors.h"
#include "core/speech.h"
#include "inventory/saved_order.h"
#include "selection.h"
#include "state.h"

namespace inventory {
namespace {

// Speech, sound and command, then the save; a command that cannot be sent changes nothing.
void announce_move(const std::string& text) {
  core::speak(text);
  detail::play_category_sound();
  // The category sound number is cosmetic for the server: no failure of the send, a missing
  // network object included, stops the move.
  common::absorb<std::exception, core::ServiceMissing>(detail::send_category_command);
  save_inventory_order();
}

// The selected items in selection order, and the others in display order.
struct Split {
  std::vector<core::ItemEntry> block;
  std::vector<core::ItemEntry> rest;
  // Display positions of the selected items, ascending.
  std::vector<std::size_t> selected_positions;
};

// Every name in `selection` must be held by `inv`, since its count is dereferenced unchecked; both
// callers pass the result of _prune_inventory_selection.
Split split_selection(const core::ItemMap& inv, const std::vector<std::string>& selection) {
  Split split;
  std::unordered_set<std::string_view> selected(selection.begin(), selection.end());
  for (const std::string& name : selection) split.block.emplace_back(name, *inv.count(name));
  for (std::size_t i = 0; i < inv.size(); ++i) {
    const core::ItemEntry& entry = inv.at(i);
    if (selected.contains(entry.first)) {
      split.selected_positions.push_back(i);
    } else {
      split.rest.push_back(entry);
    }
  }
  return split;
}

// The rest with the block inserted before rest[insertion].
core::ItemMap gathered(Split split, std::size_t insertion) {
  std::vector<core::ItemEntry> order;
  order.reserve(split.block.size() + split.rest.size());
  // `insertion` may be at most rest.size(), which appends the block at the end; anything larger
  // would put the iterator out of range.
  auto cut = split.rest.begin() + static_cast<std::ptrdiff_t>(insertion);
  std::move(split.rest.begin(), cut, std::back_inserter(order));
  std::move(split.block.begin(), split.block.end(), std::back_inserter(order));
  std::move(cut, split.rest.end(), std::back_inserter(order));
  return core::ItemMap(std::move(order));
}

}  // namespace

bool move_selected_inventory_item(int direction) {
  core::InventoryState& s = detail::state();
  const std::size_t size = s.inv.size();
  if (size <= 1) {
    core::speak("No other items to swap with");
    return false;
  }
  const std::size_t position = detail::clamp_position(s.invpos, size);
  std::size_t target = 0;
  if (direction < 0) {
    if (position == 0) {
      core::speak("Already at the top");
      return false;
    }
    target = position - 1;
  } else {
    if (position >= size - 1) {
      core::speak("Already at the bottom");
      return false;
    }
    target = position + 1;
  }
  std::vector<core::ItemEntry> order = s.inv.entries();
  std::swap(order[position], order[target]);
  s.inv = core::ItemMap(std::move(order));
  s.invpos = static_cast<std::int64_t>(target);
  const core::ItemEntry moved = s.inv.at(target);
  announce_move(moved.first + ": " + std::to_string(moved.second) + ".");
  return true;
}

bool move_selected_inventory_items(int direction) {
  const std::vector<std::string> selection = _prune_inventory_selection();
  if (selection.empty()) return move_selected_inventory_item(direction);
  core::InventoryState& s = detail::state();
  const std::size_t size = s.inv.size();
  if (size <= 1) {
    core::speak("No other items to move");
    return false;
  }
  // The focus is remembered by name because its index changes with the move; when `invpos` gives
  // no position, the first selected item takes the focus.
  const std::optional<std::size_t> focus = detail::index_from_either_end(s.invpos, size);
  const std::string focus_name = focus ? s.inv.at(*focus).first : selection.front();

  Split split = split_selection(s.inv, selection);
  const std::size_t first = split.selected_positions.front();
  const std::size_t last = split.selected_positions.back();
  std::size_t insertion = 0;
  if (direction < 0) {
    // Holding index 0 is enough for a refusal, even when other selected items lie further down.
    // Otherwise, with A B C D E and C, E selected, `first` is 2 and the rest is A B D, so
    // insertion 1 gives A C E B D.
    if (first == 0) {
      core::speak("Selected items already at the top");
      return false;
    }
    // Just before the unselected item that came before the first selected one.
    insertion = first - 1;
  } else {
    // With A B C D E and A, C selected, `last` is 2 and the rest is B D E, so 2 - 2 + 2 = 2 gives
    // B D A C E. For a lone item at index 0 the subtraction wraps, but adding 2 brings the
    // unsigned result back to 1.
    if (last >= size - 1) {
      core::speak("Selected items already at the bottom");
      return false;
    }
    // Just after the unselected item that came after the last selected one.
    insertion = last - selection.size() + 2;
  }
  insertion = std::min(insertion, split.rest.size());

  s.inv = gathered(std::move(split), insertion);
  s.invpos = static_cast<std::int64_t>(*s.inv.position(focus_name));
  announce_move(std::to_string(selection.size()) + " selected items moved.");
  return true;
}

bool move_selected_inventory_items_to_current() {
  const std::vector<std::string> selection = _prune_inventory_selection();
  if (selection.empty()) {
    core::speak("No selected items");
    return false;
  }
  core::InventoryState& s = detail::state();
  const std::size_t size = s.inv.size();
  if (size <= 1) {
    core::speak("No other items to move");
    return false;
  }
  const std::string target = s.inv.at(detail::clamp_position(s.invpos, size)).first;

  Split split = split_selection(s.inv, selection);
  std::size_t insertion = 0;
  // With A B C D E, D then B selected and the focus on D, the first selected position is 1 and the
  // rest is A C E, giving A D B C E.
  if (std::find(selection.begin(), selection.end(), target) != selection.end()) {
    // The block takes the place of the first selected item.
    insertion = split.selected_positions.front();
  } else {
    // An unselected target ends up just after the block: with A, E selected and the focus on C,
    // the rest is B C D and the result is B A E C D.
    auto in_rest =
        std::find_if(split.rest.begin(), split.rest.end(),
                     [&](const core::ItemEntry& entry) { return entry.first == target; });
    insertion = static_cast<std::size_t>(in_rest - split.rest.begin());
  }

  s.inv = gathered(std::move(split), insertion);
  // The block begins with the first name selected, so the focus lands on its top.
  s.invpos = static_cast<std::int64_t>(*s.inv.position(selection.front()));
  announce_move(std::to_string(selection.size()) + " selected items moved here.");
  clear_inventory_selection();
  return true;
}

}  // namespace inventory
