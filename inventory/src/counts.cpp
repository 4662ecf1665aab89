/*
 * Reads and changes counts directly in the shared `inv`; both sums use a checked 64-bit add, so an
 * overflow throws before anything is stored.
 */
#include "counts.h"

#include "inventory/errors.h"
#include "state.h"

namespace inventory {

void give(const std::string& item, std::int64_t amount) {
  core::ItemMap& inv = detail::state().inv;
  const std::optional<std::int64_t> held = inv.count(item);
  if (!held) {
    inv.set(item, amount);
    return;
  }
  std::int64_t total = 0;
  // Server counts are added as they come; a sum past the range must not wrap.
  if (__builtin_add_overflow(*held, amount, &total)) throw CountOverflow(item);
  // Holding 3 and giving -5 makes -2, so the entry goes.
  if (total <= 0) {
    inv.erase(item);
  } else {
    inv.set(item, total);
  }
}

std::int64_t get_item_count(const std::string& item) {
  core::ItemMap& inv = detail::state().inv;
  const std::optional<std::int64_t> held = inv.count(item);
  if (!held) return 0;
  if (*held < 0) {
    // Even a read can change `inv` here: erasing the entry shifts the positions after it.
    inv.erase(item);
    return 0;
  }
  return *held;
}

std::int64_t count_total_items() {
  std::int64_t total = 0;
  for (const auto& [name, count] : detail::state().inv) {
    if (__builtin_add_overflow(total, count, &total)) throw CountOverflow(name);
  }
  return total;
}

}  // namespace inventory
