#include "buffer/archive.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include "buffer/archive_scan.h"
#include "buffer/errors.h"
#include "buffer/record.h"
#include "common/spike_log.h"
#include "common/utf8.h"
#include "core/data_folder.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/timer.h"
#include "file_io.h"

namespace buffer {
namespace {

using detail::FileHandle;

constexpr std::size_t ENTRY_WIDTH = static_cast<std::size_t>(ARCHIVE_INDEX_ENTRY_WIDTH);
// The longest safe name that still leaves room for ".jsonl" within a 255-byte file name.
constexpr std::size_t MAX_SAFE_NAME_BYTES = 255 - std::string_view(".jsonl").size();

bool is_kept_character(UChar32 c) {
  if (c == ' ' || c == '-' || c == '_') return true;
  const std::int8_t category = u_charType(c);
  if (category == U_UPPERCASE_LETTER || category == U_LOWERCASE_LETTER ||
      category == U_TITLECASE_LETTER || category == U_MODIFIER_LETTER ||
      category == U_OTHER_LETTER) {
    return true;
  }
  return u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// Windows reserves these names, with or without an extension, in any letter case.
bool is_device_name(std::string_view name) {
  std::string upper;
  for (const char c : name) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  static constexpr std::array<std::string_view, 4> plain = {"CON", "PRN", "AUX", "NUL"};
  if (std::find(plain.begin(), plain.end(), upper) != plain.end()) return true;
  if (upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
      upper[3] >= '1' && upper[3] <= '9') {
    return true;
  }
  return false;
}

std::string short_hash(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  static constexpr char digits[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i) {
    out[static_cast<std::size_t>(i)] = digits[hash & 0xf];
    hash >>= 4;
  }
  return out;
}

// Cuts UTF-8 text to at most `limit` bytes without splitting a character.
std::string_view cut_utf8(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::int64_t now_seconds_times_1000() { return core::unix_ms(); }

double wall_clock_seconds() { return static_cast<double>(now_seconds_times_1000()) / 1000.0; }

bool is_ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Writes the index of a record file to `out`: the offsets of its non-blank lines. Both files
// go through in chunks, so no size of record file needs the whole index in memory.
bool scan_index(const common::File& records, common::File& out) {
  std::vector<char> chunk(1 << 20);
  std::string index;
  constexpr std::size_t INDEX_CHUNK = 1 << 18;
  index.reserve(INDEX_CHUNK + ENTRY_WIDTH);
  std::int64_t offset = 0;      // offset of the next byte to read
  std::int64_t line_start = 0;  // offset of the current line's first byte
  bool line_has_content = false;
  for (;;) {
    std::error_code error;
    const std::size_t got = records.read_at(chunk.data(), chunk.size(), offset, error);
    if (error) return false;
    if (got == 0) break;
    const char* p = chunk.data();
    const char* end = p + got;
    while (p < end) {
      if (!line_has_content) {
        while (p < end && is_ascii_space(*p) && *p != '\n') ++p;
        if (p < end && *p != '\n') line_has_content = true;
      }
      const char* newline =
          static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      if (newline == nullptr) break;
      if (line_has_content) append_index_entry(index, static_cast<std::uint64_t>(line_start));
      line_start = offset + (newline + 1 - chunk.data());
      line_has_content = false;
      p = newline + 1;
    }
    offset += static_cast<std::int64_t>(got);
    if (index.size() >= INDEX_CHUNK) {
      if (!detail::write_all(out, index)) return false;
      index.clear();
    }
  }
  if (line_has_content) append_index_entry(index, static_cast<std::uint64_t>(line_start));
  return detail::write_all(out, index);
}

}  // namespace

namespace {

// The archive folder last found or made, so that appends do not ask for it every time; an
// append whose file cannot be opened forgets it and asks again.
struct KnownFolder {
  std::mutex mutex;
  std::string folder;
};

KnownFolder& known_folder() {
  static KnownFolder* known = new KnownFolder();
  return *known;
}

void forget_archive_folder() {
  KnownFolder& known = known_folder();
  std::lock_guard lock(known.mutex);
  known.folder.clear();
}

}  // namespace

std::string _archive_dir() {
  const std::string data = core::DIRECTORY_TARNWICK_APPDATA();
  if (data.empty()) throw ArchiveError("the per-user data folder is not set");
  const std::string folder = data + "/buffer_archive";
  KnownFolder& known = known_folder();
  {
    std::lock_guard lock(known.mutex);
    if (known.folder == folder) return folder;
  }
  if (!core::directory_exists(folder)) core::directory_create(folder);
  std::lock_guard lock(known.mutex);
  known.folder = folder;
  return folder;
}

std::string _safe_archive_name(std::string_view name) {
  std::string safe;
  safe.reserve(name.size());
  std::int32_t i = 0;
  const auto length = static_cast<std::int32_t>(name.size());
  while (i < length) {
    const std::int32_t begin = i;
    UChar32 c = 0;
    U8_NEXT(name.data(), i, length, c);
    if (c >= 0 && is_kept_character(c)) {
      safe.append(
          name.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(i - begin)));
    } else {
      safe += '_';
    }
  }
  const auto first = safe.find_first_not_of(' ');
  if (first == std::string::npos) return "buffer";
  safe = safe.substr(first, safe.find_last_not_of(' ') - first + 1);
  // Names no file system of the game would accept get a name of their own; every other name
  // keeps the one it always had, so existing archives are found again.
  if (is_device_name(safe)) return safe + "_";
  if (safe.size() > MAX_SAFE_NAME_BYTES) {
    return std::string(cut_utf8(safe, MAX_SAFE_NAME_BYTES - 17)) + "_" + short_hash(name);
  }
  return safe;
}

std::string _archive_path(std::string_view buffername) {
  return _archive_dir() + "/" + _safe_archive_name(buffername) + ".jsonl";
}

std::string _archive_index_path(std::string_view buffername) {
  return _archive_dir() + "/" + _safe_archive_name(buffername) + ".idx";
}

std::optional<std::int64_t> _archive_record_count(std::string_view buffername) {
  try {
    const auto size = detail::regular_file_size(_archive_index_path(buffername));
    if (!size) return std::nullopt;
    return *size / ARCHIVE_INDEX_ENTRY_WIDTH;
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

std::optional<std::int64_t> _archive_index_offset(std::string_view buffername,
                                                  std::int64_t line_index,
                                                  const common::File* index) {
  try {
    if (line_index < 0 || line_index > INT64_MAX / ARCHIVE_INDEX_ENTRY_WIDTH) return std::nullopt;
    FileHandle own;
    if (index == nullptr) {
      own = detail::open_for_reading(_archive_index_path(buffername));
      if (!own.valid()) return std::nullopt;
      index = &own.get();
    }
    char entry[ENTRY_WIDTH];
    if (!detail::read_at(*index, entry, ENTRY_WIDTH, line_index * ARCHIVE_INDEX_ENTRY_WIDTH)) {
      return std::nullopt;
    }
    return parse_index_entry(std::string_view(entry, ENTRY_WIDTH));
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

namespace {

struct ArchivePaths {
  std::string records;
  std::string index;
};

// Both file names of a buffer's archive, the folder made and the name made safe once.
ArchivePaths archive_paths(std::string_view buffername) {
  const std::string stem = _archive_dir() + "/" + _safe_archive_name(buffername);
  return {stem + ".jsonl", stem + ".idx"};
}

bool rebuild_index(const ArchivePaths& paths) {
  try {
    if (!detail::path_exists(paths.records)) {
      core::file_put_contents(paths.index, "");
      return true;
    }
    FileHandle records = detail::open_for_reading(paths.records);
    if (!records.valid()) return false;
    detail::replace_file_with(
        paths.index, [&records](common::File& out) { return scan_index(records.get(), out); });
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

void ensure_index(const ArchivePaths& paths) {
  const std::int64_t record_size = detail::regular_file_size(paths.records).value_or(0);
  const std::int64_t index_size = detail::regular_file_size(paths.index).value_or(-1);
  if (record_size == 0) {
    if (index_size != 0) core::file_put_contents(paths.index, "");
    return;
  }
  if (index_size <= 0 || index_size % ARCHIVE_INDEX_ENTRY_WIDTH != 0) {
    rebuild_index(paths);
    return;
  }
  std::optional<std::int64_t> last;
  FileHandle index = detail::open_for_reading(paths.index);
  if (index.valid()) {
    char entry[ENTRY_WIDTH];
    if (detail::read_at(index.get(), entry, ENTRY_WIDTH, index_size - ARCHIVE_INDEX_ENTRY_WIDTH)) {
      last = parse_index_entry(std::string_view(entry, ENTRY_WIDTH));
    }
  }
  if (!last || *last >= record_size) rebuild_index(paths);
}

}  // namespace

bool _rebuild_archive_index(std::string_view buffername) {
  return rebuild_index(archive_paths(buffername));
}

void _ensure_archive_index(std::string_view buffername) { ensure_index(archive_paths(buffername)); }

namespace {

// The size and identity of a file opened for appending; raises when it cannot be measured, since
// a wrong offset would point the index into the middle of another record.
common::File::Status measured_status(const FileHandle& file, const std::string& path) {
  const std::optional<common::File::Status> status =
      file.valid() ? detail::open_file_status(file.get()) : std::nullopt;
  if (!status) {
    throw std::system_error(std::make_error_code(std::errc::io_error), "cannot measure " + path);
  }
  return *status;
}

// The ensure step of an append, on the two files the append holds open: the same tests as
// ensure_index, with the sizes measured on the open files. The index is reopened after a
// rebuild, which replaces the file, and `index_status` then describes the new one. False when
// the index may still disagree with the records (its rebuild failed).
bool ensure_open_index(const ArchivePaths& paths, std::int64_t record_size, FileHandle& index,
                       common::File::Status& index_status) {
  const std::int64_t index_size = index_status.size;
  if (record_size == 0) {
    if (index_size != 0) {
      std::error_code error;
      index.get().truncate(0, error);
      if (error) throw std::system_error(error, "cannot empty " + paths.index);
      index_status.size = 0;
    }
    return true;
  }
  bool consistent = index_size > 0 && index_size % ARCHIVE_INDEX_ENTRY_WIDTH == 0;
  if (consistent) {
    char entry[ENTRY_WIDTH];
    const std::optional<std::int64_t> last =
        detail::read_at(index.get(), entry, ENTRY_WIDTH, index_size - ARCHIVE_INDEX_ENTRY_WIDTH)
            ? parse_index_entry(std::string_view(entry, ENTRY_WIDTH))
            : std::nullopt;
    consistent = last && *last < record_size;
  }
  if (consistent) return true;
  index.close();
  const bool rebuilt = rebuild_index(paths);
  index = detail::open_for_appending(paths.index);
  index_status = measured_status(index, paths.index);
  return rebuilt;
}

// A record write that stopped part-way left a line without its end; it is ended first, or the
// next record would join it on the same line and be lost with it. Moves `offset` past the end.
void end_torn_line(FileHandle& records, const std::string& path, std::int64_t& offset) {
  char last = '\n';
  if (offset > 0 && !detail::read_at(records.get(), &last, 1, offset - 1)) {
    throw std::system_error(errno, std::generic_category(), "cannot read " + path);
  }
  if (last == '\n') return;
  if (!detail::write_all(records.get(), common::TEXT_LINE_END)) {
    throw std::system_error(errno, std::generic_category(), "cannot write " + path);
  }
  offset += static_cast<std::int64_t>(common::TEXT_LINE_END.size());
}

// Where this process's last append left an archive: the sizes of its two files after the
// writes. They tell only where to look: an append reads back the index's last entry and the
// record file's last byte either way, since a file that another program rewrote in place, or
// removed and made again, can show the size and identity it was left with (and, within the
// clock's granularity, its times).
struct ArchiveEnd {
  std::int64_t records_size = 0;
  std::int64_t index_size = 0;
};

// Whether both files still end where `end` says and pass the ensure test there: the index's
// last entry points inside the record file, whose last line is ended. Each read asks for one
// byte more than it needs, which finds also where the file ends, with no size query.
bool ends_as_left(const FileHandle& records, const FileHandle& index, const ArchiveEnd& end) {
  std::error_code error;
  char last[2];
  if (records.get().read_once_at(last, 2, end.records_size - 1, error) != 1 || error ||
      last[0] != '\n') {
    return false;
  }
  char entry[ENTRY_WIDTH + 1];
  if (index.get().read_once_at(entry, ENTRY_WIDTH + 1, end.index_size - ARCHIVE_INDEX_ENTRY_WIDTH,
                               error) != ENTRY_WIDTH ||
      error) {
    return false;
  }
  const std::optional<std::int64_t> offset =
      parse_index_entry(std::string_view(entry, ENTRY_WIDTH));
  return offset && *offset < end.records_size;
}

struct KnownEnds {
  std::mutex mutex;
  std::unordered_map<std::string, ArchiveEnd> by_records_path;
};

KnownEnds& known_ends() {
  static KnownEnds* known = new KnownEnds();
  return *known;
}

// Takes the end remembered for the record file out: an append that fails part-way leaves none.
std::optional<ArchiveEnd> take_known_end(const std::string& records_path) {
  KnownEnds& known = known_ends();
  std::lock_guard lock(known.mutex);
  const auto found = known.by_records_path.find(records_path);
  if (found == known.by_records_path.end()) return std::nullopt;
  const ArchiveEnd end = found->second;
  known.by_records_path.erase(found);
  return end;
}

void remember_end(const std::string& records_path, const ArchiveEnd& end) {
  KnownEnds& known = known_ends();
  std::lock_guard lock(known.mutex);
  known.by_records_path.insert_or_assign(records_path, end);
}

}  // namespace

void _archive_buffer_item(std::string_view buffername, std::string_view item,
                          std::string_view itemid) {
  const auto started = std::chrono::steady_clock::now();
  try {
    ArchivePaths paths = archive_paths(buffername);
    // Each file is opened once, for appending; sizes come from the open files.
    FileHandle records = detail::open_for_appending(paths.records);
    if (!records.valid()) {
      // The folder may have gone since it was last made.
      forget_archive_folder();
      paths = archive_paths(buffername);
      records = detail::open_for_appending(paths.records);
    }
    FileHandle index = detail::open_for_appending(paths.index);
    std::int64_t offset = 0;
    std::int64_t index_size = 0;
    bool index_sound = true;
    const std::optional<ArchiveEnd> known = take_known_end(paths.records);
    if (known && ends_as_left(records, index, *known)) {
      offset = known->records_size;
      index_size = known->index_size;
    } else {
      offset = measured_status(records, paths.records).size;
      common::File::Status index_status = measured_status(index, paths.index);
      index_sound = ensure_open_index(paths, offset, index, index_status);
      index_size = index_status.size;
      end_torn_line(records, paths.records, offset);
    }

    std::string line = archive_record_line(itemid, item, wall_clock_seconds());
    line += common::TEXT_LINE_END;

    if (!index.valid() ||
        !detail::write_all(index.get(), index_entry(static_cast<std::uint64_t>(offset))) ||
        !index.close()) {
      throw std::system_error(errno, std::generic_category(), "cannot append to " + paths.index);
    }
    if (!detail::write_all(records.get(), line)) {
      throw std::system_error(errno, std::generic_category(), "cannot append to " + paths.records);
    }
    if (index_sound) {
      remember_end(paths.records, {offset + static_cast<std::int64_t>(line.size()),
                                   index_size + ARCHIVE_INDEX_ENTRY_WIDTH});
    }
  } catch (const std::runtime_error&) {
    // The archive is best effort: the line stays in memory and in the snapshot.
  } catch (const std::bad_alloc&) {
    // A line too large to be written out as a record costs its record, not the add.
  } catch (const std::length_error&) {
  } catch (const core::ServiceMissing&) {
    // Without the core's folder or file service the line is kept all the same, as above.
  }
  const std::chrono::duration<double, std::milli> elapsed =
      std::chrono::steady_clock::now() - started;
  _log_buffer_spike("_archive_buffer_item." + std::string(buffername), elapsed.count());
}

namespace {

// The records start <= i < end of a page too large to read at once, each read on its own; a
// record longer than MAX_RECORD_BYTES is stepped over as a broken line, so one huge line costs
// no memory.
std::vector<archive_record> read_records_one_by_one(std::string_view buffername,
                                                    const FileHandle& index,
                                                    const FileHandle& records, std::int64_t start,
                                                    std::int64_t end, std::int64_t total,
                                                    std::int64_t size) {
  std::vector<archive_record> out;
  std::string bytes;
  std::optional<std::int64_t> from = _archive_index_offset(buffername, start, &index.get());
  for (std::int64_t i = start; i < end; ++i) {
    const std::optional<std::int64_t> to =
        i + 1 < total ? _archive_index_offset(buffername, i + 1, &index.get()) : size;
    if (from && to && *from < size) {
      const std::int64_t stop = std::min(*to, size);
      if (stop > *from && stop - *from <= MAX_RECORD_BYTES) {
        bytes.resize(static_cast<std::size_t>(stop - *from));
        if (detail::read_at(records.get(), bytes.data(), bytes.size(), *from)) {
          for (archive_record& record : parse_record_lines(bytes)) out.push_back(std::move(record));
        }
      }
    }
    from = to;
  }
  return out;
}

}  // namespace

archive_page _read_archive_page(std::string_view buffername, std::int64_t end, std::int64_t count) {
  _ensure_archive_index(buffername);
  const std::optional<std::int64_t> counted = _archive_record_count(buffername);
  if (!counted || *counted == 0) return {{}, 0, 0};
  const std::int64_t total = *counted;
  end = std::clamp<std::int64_t>(end, 0, total);
  std::int64_t start = 0;
  if (__builtin_sub_overflow(end, count, &start)) start = count < 0 ? INT64_MAX : 0;
  start = std::max<std::int64_t>(start, 0);
  if (start >= end) return {{}, start, total};
  try {
    const std::string record_path = _archive_path(buffername);
    FileHandle index = detail::open_for_reading(_archive_index_path(buffername));
    if (!index.valid()) return {{}, start, total};
    const std::optional<std::int64_t> offset_start =
        _archive_index_offset(buffername, start, &index.get());
    const std::optional<std::int64_t> offset_end =
        end < total ? _archive_index_offset(buffername, end, &index.get())
                    : detail::regular_file_size(record_path);
    if (!offset_start || !offset_end || *offset_end < *offset_start) return {{}, start, total};
    // Index entries are not trusted: the byte range is clamped to the file before anything is
    // allocated for it.
    const std::optional<std::int64_t> size = detail::regular_file_size(record_path);
    if (!size || *offset_start >= *size) return {{}, start, total};
    const std::int64_t stop = std::min(*offset_end, *size);
    FileHandle records = detail::open_for_reading(record_path);
    if (!records.valid()) return {{}, start, total};
    if (stop - *offset_start > MAX_RECORD_BYTES) {
      return {read_records_one_by_one(buffername, index, records, start, end, total, *size), start,
              total};
    }
    std::string bytes(static_cast<std::size_t>(stop - *offset_start), '\0');
    if (!detail::read_at(records.get(), bytes.data(), bytes.size(), *offset_start)) {
      return {{}, start, total};
    }
    return {parse_record_lines(bytes), start, total};
  } catch (const std::runtime_error&) {
    return {{}, start, total};
  }
}

std::optional<std::int64_t> _find_archive_record(std::string_view buffername, std::string_view id,
                                                 std::int64_t begin, std::int64_t end) {
  try {
    archive_reader_backwards reader(buffername);
    while (const std::optional<archive_reader_backwards::record_line> record = reader.next()) {
      if (record->position < begin) break;
      if (record->position < end && record->line && record_line_id(*record->line) == id) {
        return record->position;
      }
    }
    return std::nullopt;
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

std::vector<archive_record> _read_archive_records(std::string_view buffername) {
  try {
    const std::optional<std::string> bytes = detail::read_whole_file(_archive_path(buffername));
    if (!bytes || !common::is_valid_utf8(*bytes)) return {};
    std::vector<archive_record> records;
    std::size_t begin = 0;
    while (begin < bytes->size()) {
      // Text mode: a line ends at a line feed, a carriage return or both together.
      std::size_t end = bytes->find_first_of("\r\n", begin);
      if (end == std::string::npos) end = bytes->size();
      const std::string line = common::trim(std::string_view(*bytes).substr(begin, end - begin));
      begin = end + 1;
      if (end + 1 < bytes->size() && (*bytes)[end] == '\r' && (*bytes)[end + 1] == '\n') ++begin;
      if (line.empty()) continue;
      archive_record value = parse_json_line(line);
      if (value.is_discarded()) return {};
      records.push_back(std::move(value));
    }
    return records;
  } catch (const std::runtime_error&) {
    return {};
  }
}

namespace {

// The records as archive lines, each ended.
std::string records_text(const std::vector<archive_record>& records) {
  std::string text;
  for (const archive_record& record : records) {
    append_json(text, record);
    text += common::TEXT_LINE_END;
  }
  return text;
}

}  // namespace

bool _append_archive_records(std::string_view buffername,
                             const std::vector<archive_record>& records) {
  try {
    const std::string text = records_text(records);
    const std::string path = _archive_path(buffername);
    FileHandle file = detail::open_for_appending(path);
    const std::optional<std::int64_t> size =
        file.valid() ? detail::open_file_size(file.get()) : std::nullopt;
    if (!size) return false;
    // A torn last line is ended first, or the first record would join it.
    char last = '\n';
    if (*size > 0 && !detail::read_at(file.get(), &last, 1, *size - 1)) return false;
    if (last != '\n' && !detail::write_all(file.get(), common::TEXT_LINE_END)) return false;
    return detail::write_all(file.get(), text) && file.close();
  } catch (const std::runtime_error&) {
    return false;
  }
}

bool _write_archive_records(std::string_view buffername,
                            const std::vector<archive_record>& records) {
  try {
    const std::string text = records_text(records);
    detail::replace_file(_archive_path(buffername), text);
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

}  // namespace buffer
