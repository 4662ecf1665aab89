#pragma once
// Taking archive records into a buffer's live list, for paging and for the restore's catch-up.

#include <string>

#include "buffer/archive_format.h"
#include "buffer/record.h"

namespace buffer::detail {

// The text of a record: its "text" as it is when a string, else as JSON text; empty without.
std::string record_text(const archive_record& record);
// The id of a record taken into the buffer (a new one for a record without); its creation time
// becomes the line's age, and a record without one is marked as having none.
std::string take_record_age(buffer& b, const archive_record& record);

}  // namespace buffer::detail
