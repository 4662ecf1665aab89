#include "buffer/record.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <random>
#include <utility>

#include "common/spike_log.h"
#include "common/utf8.h"
#include "core/globals.h"
#include "core/state/buffers.h"

namespace buffer {
namespace {

constexpr std::string_view ID_ALPHABET = "abcdefghijklmnopqrstuvwxyz1234567890";
// Ages beyond this (about 31,700 years) are held at it, so no timer arithmetic overflows.
constexpr double MAX_AGE_MS = 1e15;

std::int64_t item_count(const buffer& b) { return static_cast<std::int64_t>(b.items.size()); }

// The index of the first occurrence of the id, or -1.
std::int64_t index_of(const std::deque<std::string>& ids, const std::string& id) {
  const auto found = std::find(ids.begin(), ids.end(), id);
  return found == ids.end() ? -1 : static_cast<std::int64_t>(found - ids.begin());
}

std::optional<core::timer> timer_aged_since(double created_at) {
  if (!std::isfinite(created_at)) return std::nullopt;
  const double now_s = static_cast<double>(core::unix_ms()) / 1000.0;
  double age_ms = std::trunc((now_s - created_at) * 1000.0);
  if (!std::isfinite(age_ms)) return std::nullopt;
  age_ms = std::clamp(age_ms, 0.0, MAX_AGE_MS);
  core::timer aged;
  aged.force(static_cast<std::int64_t>(age_ms));
  return aged;
}

// Drops the entries of removed ids that no longer occur among the remaining ones.
template <typename Container>
void prune_removed(Container& container, const std::vector<std::string>& removed,
                   const std::unordered_set<std::string>& kept) {
  for (const std::string& id : removed) {
    if (!kept.count(id)) container.erase(id);
  }
}

// Drops every entry whose id the list does not hold.
void sweep_unlisted(buffer& b) {
  const std::unordered_set<std::string_view> live(b.item_ids.begin(), b.item_ids.end());
  erase_if(b.item_timers, [&](const auto& entry) { return !live.count(entry.first); });
  std::erase_if(b.item_no_age, [&](const std::string& id) { return !live.count(id); });
  b.ages_hold_listed_ids_only = true;
}

}  // namespace

void _clamp_buffer_pos(buffer& b) {
  if (b.items.empty()) {
    b.pos = 0;
    return;
  }
  if (b.pos >= item_count(b)) b.pos = item_count(b) - 1;
  if (b.pos < 0) b.pos = 0;
}

void _ensure_buffer_focus_state(buffer& b) {
  _clamp_buffer_pos(b);
  if (b.items.empty()) {
    // Ids and ages without a line (a damaged or foreign snapshot) would pass to the next line.
    b.item_ids.clear();
    b.item_timers.clear();
    b.item_no_age.clear();
    b.focused_item_id.reset();
    return;
  }
  if (b.item_ids.empty()) {
    b.focused_item_id.reset();
    return;
  }
  if (b.item_ids.size() < b.items.size()) {
    // Which line each id belonged to is unknown: every line gets a fresh id and no age, rather
    // than another line's age.
    b.item_timers.clear();
    b.item_no_age.clear();
    b.item_ids.clear();
    for (std::size_t i = 0; i < b.items.size(); ++i) {
      b.item_ids.push_back(randomstring());
      b.item_no_age.insert(b.item_ids.back());
    }
    b.focused_item_id.reset();
  }
  while (b.item_ids.size() > b.items.size()) {
    const std::string surplus = std::move(b.item_ids.back());
    b.item_ids.pop_back();
    if (index_of(b.item_ids, surplus) < 0) {
      b.item_timers.erase(surplus);
      b.item_no_age.erase(surplus);
    }
  }
  if (!b.focused_item_id) b.focused_item_id = b.item_ids[static_cast<std::size_t>(b.pos)];
}

void _set_buffer_focus_to_pos(buffer& b, std::int64_t pos) {
  _ensure_buffer_focus_state(b);
  if (b.items.empty()) {
    b.pos = 0;
    b.focused_item_id.reset();
    return;
  }
  b.pos = std::max<std::int64_t>(0, std::min(pos, item_count(b) - 1));
  if (static_cast<std::size_t>(b.pos) < b.item_ids.size()) {
    b.focused_item_id = b.item_ids[static_cast<std::size_t>(b.pos)];
  } else {
    b.focused_item_id.reset();
  }
}

void _restore_buffer_focus(buffer& b, std::optional<std::int64_t> fallback_index) {
  _ensure_buffer_focus_state(b);
  if (b.items.empty()) {
    b.pos = 0;
    b.focused_item_id.reset();
    return;
  }
  if (b.focused_item_id) {
    const std::int64_t found = index_of(b.item_ids, *b.focused_item_id);
    if (found >= 0) {
      b.pos = found;
      return;
    }
  }
  _set_buffer_focus_to_pos(b, fallback_index.value_or(0));
}

std::optional<current_item> _get_buffer_current_item(buffer& b) {
  _restore_buffer_focus(b, b.pos);
  if (b.items.empty()) return std::nullopt;
  const auto at = static_cast<std::size_t>(b.pos);
  if (at >= b.items.size() || at >= b.item_ids.size()) return std::nullopt;
  return current_item{b.items[at], b.item_ids[at], b.pos};
}

void _trim_live_buffer(buffer& b) {
  _ensure_buffer_focus_state(b);
  if (b.items.size() <= LIVE_BUFFER_LIMIT) return;
  const std::size_t overflow = b.items.size() - LIVE_BUFFER_LIMIT;

  std::int64_t fallback = 0;
  std::int64_t focused_at = -1;
  if (b.focused_item_id) {
    focused_at = index_of(b.item_ids, *b.focused_item_id);
    if (focused_at >= static_cast<std::int64_t>(overflow)) {
      fallback = focused_at - static_cast<std::int64_t>(overflow);
    }
  }

  std::vector<std::string> removed;
  removed.reserve(overflow);
  b.items.erase(b.items.begin(), b.items.begin() + static_cast<std::ptrdiff_t>(overflow));
  const std::size_t ids_removed = std::min(overflow, b.item_ids.size());
  for (std::size_t i = 0; i < ids_removed; ++i) {
    removed.push_back(std::move(b.item_ids.front()));
    b.item_ids.pop_front();
  }
  if (b.archive_loaded_end >= 0 &&
      __builtin_add_overflow(b.archive_loaded_end, static_cast<std::int64_t>(overflow),
                             &b.archive_loaded_end)) {
    b.archive_loaded_end = INT64_MAX;
  }

  // The removed ids that still occur among the remaining ones. Ids repeat only where paging put
  // a record in front that shares an id with a live line; once a pass found them all distinct,
  // only paging needs a new pass.
  std::unordered_set<std::string> kept;
  if (!b.ids_known_distinct) {
    const std::unordered_set<std::string_view> remaining(b.item_ids.begin(), b.item_ids.end());
    for (const std::string& id : removed) {
      if (remaining.count(id)) kept.insert(id);
    }
    b.ids_known_distinct = remaining.size() == b.item_ids.size();
  }
  // Timers and no-age marks go with their ids. Once a sweep found them all listed, only the
  // removed ids can have left any behind.
  if (b.ages_hold_listed_ids_only) {
    prune_removed(b.item_timers, removed, kept);
    prune_removed(b.item_no_age, removed, kept);
  } else {
    sweep_unlisted(b);
  }

  // The focus follows its id, as _restore_buffer_focus would find it, without searching again
  // where the outcome is already known.
  if (focused_at >= static_cast<std::int64_t>(overflow) && b.item_ids.size() == b.items.size()) {
    b.pos = fallback;
  } else if (focused_at >= 0 && !kept.count(*b.focused_item_id)) {
    _set_buffer_focus_to_pos(b, fallback);
  } else {
    _restore_buffer_focus(b, fallback);
  }
}

bool _is_valid_timer(const item_timer& value) { return value.has_value(); }

std::optional<core::timer> _timer_from_created_at(double created_at) {
  return timer_aged_since(created_at);
}

std::optional<core::timer> _timer_from_created_at(std::string_view created_at) {
  const std::string trimmed = common::trim(created_at);
  std::string_view text = trimmed;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  return timer_aged_since(value);
}

buffer::buffer(std::string n) : name(std::move(n)) {}

buffer_list& buffers() { return core::globals().buffers; }

void create_buffer(const std::string& bname, const std::string& /*snd*/) {
  buffer_list& list = buffers();
  for (const auto& entry : list) {
    if (buffer_of(*entry).name == bname) return;
  }
  list.push_back(std::make_shared<buffer>(bname));
}

std::int64_t find_buffer(const std::string& name) {
  const buffer_list& list = buffers();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (buffer_of(*list[i]).name == name) return static_cast<std::int64_t>(i);
  }
  return -1;
}

std::string randomstring(std::int64_t length) {
  if (length <= 0) return {};
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<int> pick(0, static_cast<int>(ID_ALPHABET.size()) - 1);
  std::string out;
  out.reserve(static_cast<std::size_t>(length));
  for (std::int64_t i = 0; i < length; ++i)
    out += ID_ALPHABET[static_cast<std::size_t>(pick(generator))];
  return out;
}

void _log_buffer_spike(std::string_view name, double elapsed_ms) {
  common::log_spike(name, elapsed_ms);
}

std::string sanitize_text(std::string_view text) {
  if (common::is_valid_utf8(text)) return std::string(text);
  return common::to_utf8(common::to_code_points(text));
}

}  // namespace buffer
