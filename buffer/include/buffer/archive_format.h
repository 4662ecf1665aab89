#pragma once
// The bytes of a buffer's archive files.
//
// Record file (".jsonl"): one JSON object per line, written exactly as
//   {"id": "k3j9x0qa2m", "text": "hello", "created_at": 1734000000.25}
// members in the given order, ": " and ", " as separators, no other blanks, text outside ASCII
// as UTF-8, only what JSON requires escaped (\" \\ \n \r \t \b \f, other controls as \u00xx in
// lower case), and a floating-point number as its shortest decimal that reads back exactly,
// never in exponent form, with ".0" for a whole number.
//
// Index file (".idx"): one 21-byte entry per record: the byte offset of the record's line as
// 20 zero-padded ASCII digits, then a line feed.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace buffer {

// A record as the archive holds it; members keep their order.
using archive_record = nlohmann::ordered_json;

// Appends the JSON text of the value. Strings that are not valid UTF-8 are written with
// U+FFFD for each malformed sequence; a number that is not finite is written as null.
void append_json(std::string& out, const archive_record& value);
std::string to_json_text(const archive_record& value);

// The record line _archive_buffer_item writes, without its line end.
std::string archive_record_line(std::string_view id, std::string_view text, double created_at);

// Number text of a floating-point value in a record ("1734000000.0").
std::string archive_number_text(double value);

// One 21-byte index entry.
std::string index_entry(std::uint64_t offset);
void append_index_entry(std::string& out, std::uint64_t offset);
// The offset an entry holds: its bytes as ASCII, surrounding white space removed, a decimal
// number that fits in 63 bits. Nothing for anything else.
std::optional<std::int64_t> parse_index_entry(std::string_view entry);
// The same for each whole entry of a run of them, -1 for no offset: for readers that go through
// every entry of a large index.
void index_entry_offsets(std::string_view entries, std::vector<std::int64_t>& offsets);

// The deepest nesting of arrays and objects a record may have. The buffers write flat records;
// a line nested deeper reads as broken, so no reader recurses as deep as a file's bytes go.
inline constexpr int MAX_RECORD_NESTING = 16;

// A JSON text (white space around it allowed) as the general parser reads it; a discarded
// value when it is not valid JSON or nests deeper than MAX_RECORD_NESTING.
archive_record parse_json_line(std::string_view line);
// One record line: as parse_json_line, and nothing for a value that is not an object.
std::optional<archive_record> parse_record_line(std::string_view line);

// The JSON values of the lines of a byte range of a record file: bytes that are not valid
// UTF-8 are dropped, the text is split at line feeds, each piece trimmed of white space; blank
// pieces and pieces parse_record_line refuses are skipped.
std::vector<archive_record> parse_record_lines(std::string_view bytes);

// The id at the start of a line as _archive_buffer_item writes it ({"id": "…", …), read
// without parsing the line; nothing for a line written otherwise or an id with escapes.
std::optional<std::string_view> written_record_id(std::string_view line);
// The id a record carries as the buffers take it: a non-empty string as it is, any other
// non-empty value as its JSON text; nothing when it is missing or empty (null, false, 0, "").
std::optional<std::string> stored_record_id(const archive_record& record);
// The id of the record whose line lies in `bytes`: read straight off the start of a line as
// _archive_buffer_item writes it, else from the line parsed; nothing when it has none.
std::optional<std::string> record_line_id(std::string_view bytes);

}  // namespace buffer
