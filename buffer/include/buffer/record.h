#pragma once
// The buffer record, the focus bookkeeping by item id, the trim of the live list and the small
// helpers every other part of the message buffers builds on.
//
// A buffer keeps its newest LIVE_BUFFER_LIMIT lines in memory (`items`, oldest first) with an
// id for each (`item_ids`, same index) and an age timer per id. The focus is the pair `pos` /
// `focused_item_id`; after the list changes the focus follows the id. A record restored from a
// snapshot may miss fields: the snapshot reader gives them their initial values, and an age
// timer that could not be restored is held as an empty item_timer, which _is_valid_timer
// refuses.
//
// The game core keeps the records in `buffers` of the shared game state as their kind,
// core::BufferRecord, and never looks inside; this module alone makes them, so buffer_of takes
// an entry back as the buffer it is. A copy of a record shares its item texts and copies its
// timers flat, so copying every record stays cheap.
//
// All of this runs on the thread on which the game core calls the buffers.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "buffer/item_text.h"
#include "buffer/item_timer_map.h"
#include "core/state/buffers.h"
#include "core/timer.h"

namespace buffer {

inline constexpr std::size_t LIVE_BUFFER_LIMIT = 3000;
inline constexpr std::int64_t ARCHIVE_LOAD_PAGE_SIZE = 100;
inline constexpr std::int64_t ARCHIVE_INDEX_ENTRY_WIDTH = 21;

struct buffer : core::BufferRecord {
  explicit buffer(std::string n);

  std::int64_t pos = 0;
  bool muted = false;
  std::string name;
  // Oldest first. Double-ended: the trim drops at the front, paging prepends.
  std::deque<item_text> items;
  std::deque<std::string> item_ids;
  std::optional<std::string> focused_item_id;
  item_timer_map item_timers;
  std::unordered_set<std::string> item_no_age;
  std::int64_t archive_loaded_end = -1;
  bool no_older_messages = false;

  // Not saved: true once a trim found that item_timers and item_no_age hold only ids of
  // item_ids. The module's own changes keep that true, so later trims need only look at the
  // ids they remove; a record made or restored otherwise starts unchecked.
  bool ages_hold_listed_ids_only = false;
  // Not saved: true once a trim found every id in item_ids distinct; paging, which can put a
  // line in front that shares an id with a live one, clears it.
  bool ids_known_distinct = false;
};

// A list of records as the game core holds it in `buffers`.
using buffer_list = decltype(core::BufferState::buffers);

// The record behind an entry of such a list: this module alone makes the records in them.
inline buffer& buffer_of(core::BufferRecord& entry) { return static_cast<buffer&>(entry); }

// The focused item of a buffer.
struct current_item {
  std::string item;
  std::string id;
  std::int64_t pos = 0;
};

void _clamp_buffer_pos(buffer& b);
void _ensure_buffer_focus_state(buffer& b);
void _set_buffer_focus_to_pos(buffer& b, std::int64_t pos);
void _restore_buffer_focus(buffer& b, std::optional<std::int64_t> fallback_index = std::nullopt);
// Nothing when the buffer holds no item or its items carry no ids.
std::optional<current_item> _get_buffer_current_item(buffer& b);
void _trim_live_buffer(buffer& b);

bool _is_valid_timer(const item_timer& value);
// A timer aged since `created_at` (seconds since the epoch, a number or a text that reads as
// one); nothing when it does not convert to a finite number.
std::optional<core::timer> _timer_from_created_at(double created_at);
std::optional<core::timer> _timer_from_created_at(std::string_view created_at);

// The list of the shared game state.
buffer_list& buffers();
void create_buffer(const std::string& bname, const std::string& snd = "");
std::int64_t find_buffer(const std::string& name);

std::string randomstring(std::int64_t length = 10);

void _log_buffer_spike(std::string_view name, double elapsed_ms);

// Text as the buffers keep it: valid UTF-8, every malformed sequence replaced by U+FFFD, so
// memory, archive and snapshot hold the same line.
std::string sanitize_text(std::string_view text);

}  // namespace buffer
