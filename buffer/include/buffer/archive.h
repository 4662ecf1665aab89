#pragma once
// Each buffer's archive on disk: every line it ever received, in the folder "buffer_archive" of
// the per-user data folder, as a record file (safe name + ".jsonl") and an index of fixed-width
// offsets (safe name + ".idx"); the byte format is in archive_format.h.
//
// The index is derived data: operations that rely on it first test it against the record file
// (_ensure_archive_index) and rebuild it when the test fails; every append tests it too. Kept in
// memory between calls is only where this process's last append left each archive (the sizes
// of its files), so that the next append reads the bytes of that test there without asking for
// the sizes; files found otherwise are measured and tested as before. Calls for one buffer must
// not overlap; they run on the caller's thread.
//
// What reaches a caller: ArchiveError or core::FileError when the folder cannot be made, or an
// empty index cannot be written (from the path operations, _ensure_archive_index and the first
// step of _read_archive_page). Everything else gives a marker result instead.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "buffer/archive_format.h"
#include "common/file.h"

namespace buffer {

std::string _archive_dir();
// Letters, numerals, blanks, "-" and "_" stay, everything else becomes "_"; surrounding blanks
// go; an empty result is "buffer". A name whose result is no valid file name on the platforms
// the game runs on (a Windows device name such as "CON", or too long) gets a valid one instead.
std::string _safe_archive_name(std::string_view name);
std::string _archive_path(std::string_view buffername);
std::string _archive_index_path(std::string_view buffername);

// Nothing when the index cannot be measured (a missing index included).
std::optional<std::int64_t> _archive_record_count(std::string_view buffername);
// The offset of entry line_index; `index`, when given, is the index file open for reading.
std::optional<std::int64_t> _archive_index_offset(std::string_view buffername,
                                                  std::int64_t line_index,
                                                  const common::File* index = nullptr);

bool _rebuild_archive_index(std::string_view buffername);
void _ensure_archive_index(std::string_view buffername);

// Appends one record with the current wall-clock time; absorbs every failure.
void _archive_buffer_item(std::string_view buffername, std::string_view item,
                          std::string_view itemid);

struct archive_page {
  std::vector<archive_record> records;
  std::int64_t start = 0;
  std::int64_t total = 0;
};
// The records start <= i < end (end clamped to the archive), start = max(end - count, 0).
archive_page _read_archive_page(std::string_view buffername, std::int64_t end, std::int64_t count);

// The position of the newest record at begin <= i < end whose id (record_line_id) is `id`,
// read back from the archive's end as archive_reader_backwards reads it; nothing when no record
// there has it or the archive cannot be read. Trusts an index the caller ensured.
std::optional<std::int64_t> _find_archive_record(std::string_view buffername, std::string_view id,
                                                 std::int64_t begin, std::int64_t end);

// Every record, oldest first; empty when the file is missing or any line is broken.
std::vector<archive_record> _read_archive_records(std::string_view buffername);
// Appends one line per record to the record file (created when missing); false when not all
// were written. The index is not touched.
bool _append_archive_records(std::string_view buffername,
                             const std::vector<archive_record>& records);
// Replaces the record file with one line per record (through a temporary file, so a failed
// write leaves the old file). The index is not touched.
bool _write_archive_records(std::string_view buffername,
                            const std::vector<archive_record>& records);

}  // namespace buffer
