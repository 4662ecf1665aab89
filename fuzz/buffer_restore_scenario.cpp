#include "buffer_restore_scenario.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string_view>
#include <utility>

#include "buffer/archive_format.h"
#include "buffer/errors.h"
#include "buffer/record.h"
#include "buffer/snapshot_format.h"
#include "core/timer.h"
#include "snapshot_input.h"

namespace restore_fuzz {
namespace {

constexpr std::size_t LIMIT = buffer::LIVE_BUFFER_LIMIT;
// Few lines of their own keep a run within milliseconds; a large buffer gets plain lines
// before them, enough to pass the live limit.
constexpr std::size_t MAX_LINES = 40;
constexpr std::size_t MAX_PAGED = 64;

// Buffer names, some of which the archive must make into safe file names.
constexpr std::array<std::string_view, 6> NAMES = {
    "chat", "all", "Private messages", "CON", "\303\274n\303\257code \342\230\203", "a/b\\c:d"};
// Text that JSON must escape or that is not ASCII; none starts with a digit, so every text
// stays its line's own.
constexpr std::array<std::string_view, 4> DECORATIONS = {
    "", " \"quoted\" \\ slash", " \xc3\xa9 \xe2\x98\x83 \xf0\x9d\x84\x9e", " tab\tnl\nctl\x01"};
// Lines no buffer wrote: none is a JSON object or starts as a written record.
constexpr std::array<std::string_view, 8> FOREIGN = {
    "#junk",    "\x01\x02 not json",   "[1, 2]",   "42",
    "\"text\"", "{\"unterminated\": ", "\xff\xfe", std::string_view("nul\0byte", 8)};
constexpr std::array<std::string_view, 4> BLANKS = {"", "   ", "\t", " \r"};

// Bytes in order; zeros once they are used up, so every input decodes.
class Input {
 public:
  explicit Input(std::string_view bytes) : bytes_(bytes) {}
  std::uint8_t byte() {
    return at_ < bytes_.size() ? static_cast<std::uint8_t>(bytes_[at_++]) : std::uint8_t{0};
  }
  std::size_t below(std::size_t bound) { return bound == 0 ? 0 : byte() % bound; }
  std::size_t u16() {
    const std::size_t low = byte();
    return low | (std::size_t{byte()} << 8);
  }
  std::string take(std::size_t n) {
    n = std::min(n, bytes_.size() - at_);
    const std::string part(bytes_.substr(at_, n));
    at_ += n;
    return part;
  }
  std::string rest() { return take(bytes_.size() - at_); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

Scenario raw_scenario(Input& in) {
  Scenario s;
  s.raw = true;
  const std::size_t records_size = in.u16();
  const std::size_t index_size = in.u16();
  const bool no_index = (in.byte() & 1) != 0;
  s.records = in.take(records_size);
  std::string index = in.take(index_size);
  if (!no_index) s.index = std::move(index);
  const std::string body = in.rest();
  s.snapshot = fuzz_input::as_snapshot(body);
  s.name = "chat";
  try {
    const buffer::buffer_list list = buffer::decode_buffers_snapshot(s.snapshot);
    if (!list.empty()) s.name = buffer::buffer_of(*list.front()).name;
  } catch (const buffer::SnapshotError&) {
  }
  s.next_text = "line added";
  return s;
}

enum class Kept { plain, reordered, none, torn };

struct Line {
  std::string id;
  std::string text;
  double created_at = 0;
  Kept kept = Kept::plain;
  std::size_t cut = 0;
  std::optional<std::size_t> foreign_before;
  std::optional<std::size_t> blank_after;
  std::int64_t slot_position = 0;  // where its place in the record file begins
  std::int64_t record_position = -1;

  bool well_formed() const { return kept == Kept::plain || kept == Kept::reordered; }
};

std::string nested(std::size_t depth, bool objects) {
  std::string text;
  text.reserve(depth * (objects ? 7 : 2) + 1);
  for (std::size_t i = 0; i < depth; ++i) text += objects ? "{\"a\": " : "[";
  if (objects) text += '0';
  text.append(depth, objects ? '}' : ']');
  return text;
}

// A foreign record whose nesting goes `depth` deep in its id, its text or another member.
std::string deep_record(std::size_t depth, int kind) {
  switch (kind) {
    case 0:
      return "{\"id\": " + nested(depth, false) + ", \"text\": \"deep\"}";
    case 1:
      return "{\"text\": " + nested(depth, false) + "}";
    case 2:
      return "{\"text\": \"deep\", \"meta\": " + nested(depth, false) + "}";
    default:
      return "{\"text\": \"deep\", \"meta\": " + nested(depth, true) + "}";
  }
}

std::string record_line(const Line& line) {
  if (line.kept == Kept::reordered) {
    // Another writer's member order and spacing: read by parsing, not by the written form.
    buffer::archive_record record;
    record["text"] = line.text;
    record["id"] = line.id;
    record["created_at"] = line.created_at;
    return record.dump();
  }
  const std::string full = buffer::archive_record_line(line.id, line.text, line.created_at);
  if (line.kept != Kept::torn) return full;
  // A proper prefix: the closing brace is gone, so it never reads as JSON.
  return full.substr(0, 1 + line.cut % (full.size() - 1));
}

// The record file, and the offset of every record line in it; each line's positions are filled
// in on the way.
struct RecordFile {
  std::string bytes;
  std::vector<std::int64_t> offsets;
};

RecordFile write_records(std::vector<Line>& lines, std::size_t first_own,
                         std::optional<std::size_t> deep_slot, const std::string& deep,
                         const std::vector<std::string>& history) {
  RecordFile file;
  file.bytes.reserve((history.size() + lines.size()) * 64 + deep.size());
  bool ends_torn = false;
  auto put = [&file, &ends_torn](std::string_view text) {
    file.offsets.push_back(static_cast<std::int64_t>(file.bytes.size()));
    file.bytes.append(text);
    file.bytes += '\n';
    ends_torn = false;
  };
  auto position = [&file] { return static_cast<std::int64_t>(file.offsets.size()); };
  for (const std::string& record : history) put(record);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Line& line = lines[i];
    line.slot_position = position();
    if (deep_slot && i >= first_own && i - first_own == *deep_slot) put(deep);
    if (line.foreign_before) put(FOREIGN[*line.foreign_before]);
    if (line.kept != Kept::none) {
      line.record_position = position();
      put(record_line(line));
      ends_torn = line.kept == Kept::torn;
    }
    if (line.blank_after) {
      file.bytes.append(BLANKS[*line.blank_after]);
      file.bytes += '\n';
      ends_torn = false;
    }
  }
  if (deep_slot && first_own + *deep_slot == lines.size()) put(deep);
  // A record torn by the end of the game has no line end yet.
  if (ends_torn) file.bytes.pop_back();
  return file;
}

struct IndexForm {
  std::optional<std::string> bytes;
  bool trusted_as_is;  // a damaged index that still passes the check of its last entry
};

IndexForm write_index(const RecordFile& file, std::size_t form, std::size_t param) {
  std::string index;
  for (const std::int64_t offset : file.offsets) {
    buffer::append_index_entry(index, static_cast<std::uint64_t>(offset));
  }
  const auto end = static_cast<std::uint64_t>(file.bytes.size());
  switch (form) {
    case 4:
      return {std::nullopt, false};
    case 5: {
      // Cut inside an entry.
      const std::size_t cut = 1 + param % 20;
      if (index.size() > cut) return {index.substr(0, index.size() - cut), false};
      return {std::string(cut, '0'), false};
    }
    case 6:
      // An entry whose record was never written: the game ended between the two writes.
      return {index + buffer::index_entry(end), false};
    case 7:
    case 8: {
      // Entries alternating between 0 and the end of the record file, the last one the end
      // (found damaged) or 0 (taken as sound).
      const std::uint64_t last = form == 7 ? end : 0;
      const std::uint64_t other = form == 7 ? 0 : end;
      const std::size_t count = 1 + param % 40;
      std::string entries;
      for (std::size_t i = 0; i < count; ++i) {
        buffer::append_index_entry(entries, (count - 1 - i) % 2 == 0 ? last : other);
      }
      return {entries, form == 8};
    }
    case 9: {
      // Behind the record file by a few entries.
      const std::size_t drop = 1 + param % 4;
      const std::size_t width = static_cast<std::size_t>(buffer::ARCHIVE_INDEX_ENTRY_WIDTH);
      return {index.substr(0, index.size() - std::min(index.size(), drop * width)), true};
    }
    default:
      return {index, false};
  }
}

// Records older than every generated line, so that a hand edit shifts the index over more than
// the reader's first window (64 kB). Long ones, as the reading goes through them line by line;
// every fourth short, as a line deleted keeps the index only when it is shorter than the last.
std::vector<std::string> history_records(std::size_t count, std::int64_t before_ms) {
  std::vector<std::string> records;
  records.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    const auto at_ms = before_ms - static_cast<std::int64_t>(count - k) * 1000;
    std::string text = "older";
    if (k % 4 != 3) text += " " + std::to_string(k) + std::string(800 + k * 37 % 200, 'o');
    records.push_back(buffer::archive_record_line("old-" + std::to_string(k), text,
                                                  static_cast<double>(at_ms) / 1000.0 + 0.5));
  }
  return records;
}

// What a player's text editor does to the record file; the index stays as the game wrote it.
enum class HandEdit { none, deleted_line, longer_line, shorter_line, byte_order_mark, crlf };

void apply_hand_edit(std::string& bytes, const std::vector<std::int64_t>& offsets, HandEdit edit,
                     std::size_t param) {
  if (edit == HandEdit::byte_order_mark) {
    bytes.insert(0, "\xEF\xBB\xBF");
    return;
  }
  if (edit == HandEdit::crlf) {
    std::string converted;
    converted.reserve(bytes.size() + offsets.size() + 64);
    for (const char c : bytes) {
      if (c == '\n') converted += '\r';
      converted += c;
    }
    bytes = std::move(converted);
    return;
  }
  if (offsets.empty() || edit == HandEdit::none) return;
  const auto start = static_cast<std::size_t>(offsets[param % offsets.size()]);
  std::size_t end = bytes.find('\n', start);
  end = end == std::string::npos ? bytes.size() : end;
  // Inside the message, so that the line stays a record: only its text changes.
  constexpr std::string_view TEXT = "\"text\": \"";
  std::size_t text = std::string_view(bytes).substr(start, end - start).find(TEXT);
  text = text == std::string::npos ? start : start + text + TEXT.size();
  switch (edit) {
    case HandEdit::deleted_line:
      bytes.erase(start, end < bytes.size() ? end + 1 - start : end - start);
      break;
    case HandEdit::longer_line:
      bytes.insert(text, std::string(1 + (param >> 8) % 64, '+'));
      break;
    default:
      // Never more than "line " or "older", which every generated text starts with.
      bytes.erase(text, std::min<std::size_t>(1 + (param >> 8) % 5, end - text));
  }
}

Scenario structured_scenario(Input& in, std::uint8_t form) {
  const bool large = (form & 15) == 14;
  const bool repeats = (form & 0x10) != 0;
  const bool position_known = (form & 0x20) != 0;
  const bool claims_no_older = (form & 0x40) != 0;
  const bool odd_ids = (form & 0x80) != 0;

  const std::size_t own = in.below(MAX_LINES + 1);
  const std::size_t large_form = large ? in.byte() : 0;
  const std::size_t plain = large ? LIMIT - 16 + large_form % 32 : 0;
  // The input's own lines come after the plain ones, or before them.
  const bool own_first = (large_form & 0x20) != 0;
  const std::size_t total = plain + own;
  // Lines received when the snapshot was saved.
  const std::size_t back = large ? in.u16() : in.byte();
  const std::size_t saved_count = total - back % (total + 1);
  const std::size_t paged_wanted = in.below(MAX_PAGED);
  const std::size_t index_form = in.below(10);
  const std::size_t index_param = in.byte();
  const std::string name(NAMES[in.below(NAMES.size())]);
  const std::size_t focus = in.byte();
  const std::size_t deep = in.byte();
  // A few hundred deep; a quarter of them as deep as a damaged file can be, past any stack.
  const std::size_t depth_form = in.u16();
  const std::size_t depth =
      (depth_form & 0xc000) == 0xc000 ? 1 + (depth_form & 0x3fff) * 8 : 1 + (depth_form & 0x1ff);
  const std::size_t repeat_param = in.byte();
  std::array<std::size_t, 6> id_pairs{};
  for (std::size_t& b : id_pairs) b = in.byte();
  std::array<std::size_t, 2> copies{};
  for (std::size_t& b : copies) b = in.byte();

  const std::int64_t now_ms = core::unix_ms();
  const std::size_t first_own = own_first ? 0 : plain;
  std::vector<Line> lines(total);
  for (std::size_t i = 0; i < total; ++i) {
    Line& line = lines[i];
    line.id = (odd_ids ? "l\"n " : "ln-") + std::to_string(i);
    line.text = "line " + std::to_string(i);
    line.created_at =
        static_cast<double>(now_ms - static_cast<std::int64_t>(total - i + 1) * 1000) / 1000.0 +
        0.25;
    if (i < first_own || i >= first_own + own) continue;
    const std::uint8_t look = in.byte();
    line.cut = in.byte();
    const std::uint8_t around = in.byte();
    static constexpr std::array<Kept, 8> kinds = {Kept::plain, Kept::plain,    Kept::plain,
                                                  Kept::plain, Kept::plain,    Kept::none,
                                                  Kept::torn,  Kept::reordered};
    line.kept = kinds[look & 7];
    line.text += DECORATIONS[(look >> 3) & 3];
    if (around & 1) line.foreign_before = (around >> 1) % FOREIGN.size();
    if (around & 0x10) line.blank_after = (around >> 5) % BLANKS.size();
  }
  // Read after all else, so that the inputs made before these existed keep their meaning.
  const std::uint8_t edit_form = in.byte();
  const std::size_t edit_param = in.u16();
  const std::uint8_t clock_form = in.byte();
  const std::size_t clock_amount = in.u16();
  static constexpr std::array<HandEdit, 6> edits = {
      HandEdit::none,         HandEdit::deleted_line,    HandEdit::longer_line,
      HandEdit::shorter_line, HandEdit::byte_order_mark, HandEdit::crlf};
  const HandEdit hand_edit = edits[edit_form % edits.size()];
  // A small buffer's own lines take a few kB: older records make the file pass 64 kB.
  const std::size_t history_count = hand_edit != HandEdit::none && !large ? 100 + edit_form / 8 : 0;
  if (repeats && total > 0) {
    // Lines that share an id with an older line.
    const std::size_t span = std::min<std::size_t>(total, 256);
    for (std::size_t k = 0; k < repeat_param % 4; ++k) {
      const std::size_t to = total - 1 - id_pairs[2 * k] % span;
      const std::size_t from = total - 1 - id_pairs[2 * k + 1] % span;
      if (from < to) lines[to].id = lines[from].id;
    }
  }

  std::optional<std::size_t> deep_slot;
  // A quarter of the inputs, as a deep record costs time.
  if ((deep & 0xc0) == 0xc0) deep_slot = ((deep >> 2) & 0xf) % (own + 1);
  RecordFile file = write_records(
      lines, first_own, deep_slot, deep_record(depth, static_cast<int>(deep & 3)),
      history_records(history_count, now_ms - static_cast<std::int64_t>(total + 1) * 1000));
  const IndexForm index = write_index(file, index_form, index_param);
  apply_hand_edit(file.bytes, file.offsets, hand_edit, edit_param);

  // The saved list: the newest lines up to the live limit, after the older well-formed
  // records the player had paged in.
  const std::size_t live_start = saved_count > LIMIT ? saved_count - LIMIT : 0;
  std::vector<std::size_t> paged;
  for (std::size_t j = live_start; j-- > 0 && paged.size() < paged_wanted;) {
    if (lines[j].well_formed()) paged.push_back(j);
  }
  std::vector<std::size_t> list(paged.rbegin(), paged.rend());
  for (std::size_t j = live_start; j < saved_count; ++j) list.push_back(j);

  std::int64_t saved_position = -1;
  if (!paged.empty()) {
    saved_position = lines[paged.back()].record_position;
  } else if (position_known && !list.empty()) {
    saved_position = lines[live_start].slot_position;
  }
  bool no_older = claims_no_older && !list.empty() && history_count == 0;
  for (std::size_t j = 0; no_older && j < list.front(); ++j) no_older = !lines[j].well_formed();

  std::vector<std::size_t> held = list;
  if (repeats) {
    // A line held twice, as paging over a wrong position left it.
    for (std::size_t k = 0; k < (repeat_param >> 2) % 3 && !held.empty(); ++k) {
      held.insert(held.begin(), held[held.size() - 1 - copies[k] % held.size()]);
    }
  }
  auto b = std::make_shared<buffer::buffer>(name);
  for (const std::size_t j : held) {
    b->items.push_back(lines[j].text);
    b->item_ids.push_back(lines[j].id);
    core::timer age;
    age.force(now_ms - std::llround(lines[j].created_at * 1000.0));
    b->item_timers[lines[j].id] = age;
  }
  if (!held.empty()) {
    b->pos = static_cast<std::int64_t>(focus % held.size());
    b->focused_item_id = b->item_ids[static_cast<std::size_t>(b->pos)];
  }
  b->archive_loaded_end = saved_position;
  b->no_older_messages = no_older;

  Scenario s;
  s.name = name;
  s.records = file.bytes;
  s.index = index.bytes;
  s.snapshot = buffer::encode_buffers_snapshot(buffer::buffer_list{b});
  s.next_text = "line " + std::to_string(total);
  s.expected.resize(total);
  for (std::size_t i = 0; i < total; ++i) {
    s.line_of_text.emplace(lines[i].text, i);
    s.expected[i] = lines[i].well_formed();
  }

  // The newest held line with a well-formed record; the records after it are the lines the
  // snapshot missed. However many of them a restore takes in, the held lines past those the
  // trim may drop stay live.
  std::int64_t newest_held = -1;
  for (const std::size_t j : list) {
    if (lines[j].well_formed()) newest_held = std::max(newest_held, lines[j].record_position);
  }
  const auto records = static_cast<std::int64_t>(file.offsets.size());
  const std::size_t newer = static_cast<std::size_t>(records - 1 - newest_held);
  const std::size_t may_drop = list.size() + newer > LIMIT ? list.size() + newer - LIMIT : 0;
  for (std::size_t k = may_drop; k < list.size(); ++k) s.expected[list[k]] = true;

  // A clock moved between the game's end and this start makes the snapshot's ages and the
  // records' times disagree. The restore takes an age only to end its pass early once the newer
  // records fill the live list, which they then do whatever the age says: the checks stand.
  if (clock_form % 3 != 0) {
    static constexpr std::array<std::int64_t, 4> units = {1000, 60'000, 3'600'000, 86'400'000};
    const std::int64_t amount = 1 + static_cast<std::int64_t>(clock_amount % 4000);
    const std::int64_t shift = amount * units[(clock_form >> 2) & 3];
    s.clock_shift_ms = clock_form % 3 == 1 ? -shift : shift;
  }
  // An index shifted by a hand edit points inside lines: the reader trusts only the entries that
  // still fall on a line start, so a held line may go unmatched and be read again from a page
  // (pages take the entries' byte ranges as they are), and a line an entry now falls on is
  // another line's. Only the positions' range is known.
  if (repeats || index.trusted_as_is || hand_edit != HandEdit::none) {
    s.checks = Checks::range;
  } else if (!list.empty() && newest_held < 0) {
    // No held line is matched by a record: which records are newer cannot be told.
    s.checks = Checks::no_repeat;
  } else {
    s.checks = Checks::exactly_once;
  }
  return s;
}

}  // namespace

Scenario make_scenario(std::string_view input) {
  Input in(input);
  const std::uint8_t form = in.byte();
  if ((form & 7) == 7) return raw_scenario(in);
  // Otherwise structured: 14 a large buffer (slower, so less often), anything else a small one.
  return structured_scenario(in, form);
}

}  // namespace restore_fuzz
