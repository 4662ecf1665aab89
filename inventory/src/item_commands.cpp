#include "item_commands.h"

#include <unicode/uchar.h>

#include <exception>
#include <string>

#include "common/absorb.h"
#include "common/utf8.h"
#include "core/errors.h"
#include "core/network.h"
#include "core/sound.h"
#include "core/speech.h"
#include "counts.h"
#include "prompt.h"
#include "state.h"

namespace inventory {
namespace detail {

std::optional<std::string> parse_amount(std::string_view answer) {
  if (answer.empty()) return std::nullopt;
  std::string digits;
  for (char32_t c : common::to_code_points(answer)) {
    if (!common::is_decimal_digit(c)) return std::nullopt;
    const int value = u_charDigitValue(static_cast<UChar32>(c));
    if (value < 0 || value > 9) return std::nullopt;
    // Leading zeros are dropped as the number is read.
    if (digits.empty() && value == 0) continue;
    digits += static_cast<char>('0' + value);
  }
  if (digits.empty()) digits.push_back('0');
  return digits;
}

bool holds_fewer_than(std::int64_t held, std::string_view amount) {
  if (held < 0) return true;
  const std::string held_digits = std::to_string(held);
  // Both are written without leading zeros: the longer one is the larger.
  if (held_digits.size() != amount.size()) return held_digits.size() < amount.size();
  return held_digits < amount;
}

}  // namespace detail

namespace {

// The name at the focus, a copy: callers keep it across calls that may replace inv.
std::optional<std::string> focused_item() {
  const core::InventoryState& s = detail::state();
  const std::optional<std::size_t> position = detail::index_from_either_end(s.invpos, s.inv.size());
  if (!position) return std::nullopt;
  return s.inv.at(*position).first;
}

void set_favourite(std::string core::InventoryState::*slot) {
  // A failure, a missing speech or sound pool included, leaves the slot as it is; the
  // preferences are written all the same.
  common::absorb<std::exception, core::ServiceMissing>([slot] {
    core::InventoryState& s = detail::state();
    if (s.inv.empty()) return;
    const std::optional<std::string> item = focused_item();
    if (!item) return;
    if (s.*slot == *item) {
      core::speak("This item is already your favorite item. Please select another item");
      return;
    }
    s.*slot = *item;
    core::speak(*item + " item Added as your favorite item.");
    auto pool = core::globals().p;
    if (!pool) throw core::ServiceMissing("sound pool p");
    pool->play_stationary("misc53.ogg", false);
  });
  core::writeprefs();
}

}  // namespace

void useitem() {
  // Using an item is a request to the server; a failed one, a missing network object included,
  // is not reported.
  common::absorb<std::exception, core::ServiceMissing>([] {
    if (detail::state().inv.empty()) return;
    if (const std::optional<std::string> item = focused_item()) {
      core::send_reliable(0, "useitem " + *item, 0);
    }
  });
}

void set_favoriitem() { set_favourite(&core::InventoryState::favoriitem); }
void set_favoriitem2() { set_favourite(&core::InventoryState::favoriitem2); }
void set_favoriitem3() { set_favourite(&core::InventoryState::favoriitem3); }

void dropitem(const std::string& item_argument, bool require_amount) {
  // A copy: the prompt runs the game loop, which may replace inv (and a caller's argument may
  // point into it).
  std::string item = item_argument;
  if (item.empty()) {
    if (detail::state().inv.empty()) return;
    std::optional<std::string> focused = focused_item();
    if (!focused) return;
    item = std::move(*focused);
  }
  if (!require_amount) {
    core::send_reliable(0, "dropitem " + item, 0);
    return;
  }
  const std::string answer = detail::ask("How many " + item + " do you want to drop?");
  const std::optional<std::string> amount = detail::parse_amount(answer);
  if (!amount) {
    core::speak("Error, you need to enter a number.");
    return;
  }
  if (detail::holds_fewer_than(get_item_count(item), *amount)) {
    core::speak("You don't have " + *amount + " " + item + "!");
    return;
  }
  core::send_reliable(0, "dropitemamount " + item + " " + *amount, 0);
}

}  // namespace inventory
