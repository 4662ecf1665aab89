#pragma once
// The restore's catch-up with the archive. A buffer restored from a snapshot may be older than
// its archive: the game ended (killed, power cut) after lines were archived and before the next
// save. Each buffer then takes the lines it missed and its archive position from the lines' ids.
//
// One pass reads the archive back from its end (archive_reader_backwards) to the newest record
// that a live line carries. The records newer than it join the live list in archive order,
// behind every restored line (a line whose own append failed keeps its place), and the list is
// trimmed as adding trims it; no more of them are read than the live list keeps. The pass goes
// on back through the records of the live lines, to the oldest. `archive_loaded_end` becomes
// the position of the oldest record that stays live: positions count records, broken ones too,
// and never pass the record count. Where no live line's id is in the archive (or the lines have
// no ids) the buffer stays as restored.
//
// Cost: linear in the bytes of the records read, whatever the index holds. The pass ends at the
// oldest live line's record; or once it holds as many newer records as the live list keeps and
// the newest live line's age puts every live line before them (they alone stay live, wherever
// the live lines' records lie); else it reads the whole archive when no live line reached it.
// Errors of the archive folder and of ensuring the index reach the caller. Main thread.

#include <cstdint>
#include <optional>

#include "buffer/record.h"

namespace buffer {

void _reconcile_with_archive(buffer& b);

// The archive position of the oldest live line the archive holds, found by id as above;
// nothing where no live line's id is in the archive.
std::optional<std::int64_t> archive_position_of_live_lines(const buffer& b);

}  // namespace buffer
