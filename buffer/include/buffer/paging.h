#pragma once
// Paging older messages back in from the focused buffer's archive, one page of
// ARCHIVE_LOAD_PAGE_SIZE records per request, in front of the live list; at most one request
// per OLDER_LOAD_THROTTLE_MS. Main thread.
//
// A page whose lines are all broken is passed over: the next older page is read instead, so no
// older record becomes unreachable behind it.

#include <cstdint>

#include "buffer/record.h"

namespace buffer {

inline constexpr std::int64_t OLDER_LOAD_THROTTLE_MS = 60;

void load_older_buffer_items(bool preserve_position = true);
void _no_older_messages();
void _play_no_older_feedback();

}  // namespace buffer
