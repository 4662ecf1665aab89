// The backward archive reader over a record file and index that one input makes, with reads of
// the record file made small so that a file of tens of kB spans many of them. Each input goes
// into a fresh data folder and the reader is drained. Checked against a plain model of its
// contract (the lines split off the file, the index trusted as far as the reader may trust it):
//  - every position from the newest down to 0 once, in that order, then nothing;
//  - the same line, as bytes, or the same broken entry at each position;
//  - reading stays linear: bytes read never pass the index, twice the records and one byte per
//    entry (plus a little), and the reads that took them stay few.
//
// The first byte picks the form. Raw: the rest is a record file and an index, as they are.
// Structured: a chat log as the game writes it (ids, texts short and long, blank lines, LF or
// CRLF ends, an unended last line; now and then some thousand records, or a line about
// MAX_RECORD_BYTES long) with its sound index, then edited as a player edits it in a text editor
// while the index stays as it was (a line deleted, made longer or shorter, a byte-order mark in
// front, line ends converted), or with an index made by hand: one value throughout, 0 and the end
// by turns, shuffled, runs repeated, entries past the end or no number at all, a torn last entry.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "buffer/archive.h"
#include "buffer/archive_format.h"
#include "buffer/archive_scan.h"
#include "buffer/reader_model.h"
#include "buffer/record.h"
#include "core/testing/fake_core.h"
#include "disk_data_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t ENTRY_WIDTH = buffer::ARCHIVE_INDEX_ENTRY_WIDTH;
constexpr std::string_view NAME = "chat";
constexpr std::string_view BOM = "\xEF\xBB\xBF";

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "buffer_reader_fuzz: %s\n", what.c_str());
  __builtin_trap();
}

void write(const std::string& path, const std::string& bytes) {
  if (!fuzz_disk::write_file(path, bytes)) fail("cannot write the input's files");
}

// Bytes in order; once they are used up, a generator seeded from them, so that a short input
// still makes a file of many lines.
class Input {
 public:
  explicit Input(std::string_view bytes) : bytes_(bytes) {
    for (const char c : bytes) state_ = (state_ ^ static_cast<std::uint8_t>(c)) * 0x100000001b3ULL;
  }
  std::uint8_t byte() {
    if (at_ < bytes_.size()) return static_cast<std::uint8_t>(bytes_[at_++]);
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<std::uint8_t>(state_ >> 24);
  }
  std::size_t below(std::size_t bound) { return bound == 0 ? 0 : u16() % bound; }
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
  std::uint64_t state_ = 0xcbf29ce484222325ULL;
};

struct Files {
  std::string records;
  std::string index;
};

Files raw_files(Input& in) {
  Files f;
  f.records = in.take(in.u16());
  f.index = in.rest();
  return f;
}

// A line of the log as an editor sees it: its text, its end ("" for an unended last line), and
// whether the game gave it an index entry.
struct Line {
  std::string text;
  std::string end;
  bool indexed = true;
};

// Words of chat as they stand in a record line, escapes written: lines are made here without
// archive_record_line, which would cost more than the reading they feed.
void append_words(Input& in, std::string& line, std::size_t length) {
  static constexpr std::string_view WORDS[] = {
      "hello ", "gg ", "\xc3\xa9t\xc3\xa9 ", "wp ", "\xe2\x98\x83 ", "brb ", "\\\"q\\\" ", "ok "};
  for (const std::size_t end = line.size() + length; line.size() < end;) {
    line += WORDS[in.byte() % std::size(WORDS)];
  }
}

// A record line as the game writes it, with a text of at least `length` bytes.
std::string record_line(Input& in, std::size_t i, std::size_t length, double created_at) {
  const std::string number = std::to_string(i);
  std::string line;
  line.reserve(length + 80);
  line += "{\"id\": \"ln-";
  line += number;
  line += "\", \"text\": \"line ";
  line += number;
  line += ' ';
  append_words(in, line, length);
  line += "\", \"created_at\": ";
  line += buffer::archive_number_text(created_at);
  line += '}';
  return line;
}

// The shape of a structured input, read off its first bytes so that a seed of a few bytes picks
// it; the lines and the entries' details take the bytes after it.
struct Plan {
  std::size_t ends = 0;  // LF, CRLF, or each line its own
  std::size_t target = 0;
  bool long_log = false;  // short lines only, so that the bytes hold many entries
  bool unended = false;
  std::optional<std::int64_t> big;  // a line about MAX_RECORD_BYTES long
  bool big_last = false;
  std::size_t big_at = 0;
  std::optional<std::size_t> crafted;  // an index made by hand, of this form
  std::uint8_t crafted_param = 0;
  struct Edit {
    std::uint8_t what = 0;
    std::size_t at = 0;
  };
  std::vector<Edit> edits;
  std::optional<std::size_t> torn_entry;
};

Plan make_plan(Input& in, std::uint8_t form) {
  Plan p;
  p.ends = in.byte() % 3;
  // Tens of kB, or now and then a log of some thousand records, enough for a reader that reads
  // the index a block at a time to go through many blocks.
  p.long_log = (form & 0xf0) == 0x40;
  p.target = p.long_log ? (448 << 10) + in.below(192 << 10) : 2048 + in.below(78 << 10);
  p.unended = (in.byte() & 3) == 0;
  // Now and then: cheap enough at a megabyte.
  if ((form & 0xf0) == 0xf0) {
    p.big = buffer::MAX_RECORD_BYTES - 1 + in.byte() % 4;
    p.big_last = (in.byte() & 1) != 0;
    p.big_at = in.u16();
  }
  const std::uint8_t crafted = in.byte();
  p.crafted_param = in.byte();
  if ((form & 0x08) != 0) p.crafted = crafted % 8;
  for (std::size_t k = in.byte() % 4; k > 0; --k) {
    const std::uint8_t what = in.byte();
    p.edits.push_back({what, in.u16()});
  }
  const std::uint8_t torn = in.byte();
  if ((torn & 7) == 0) p.torn_entry = 1 + (torn >> 3) % 20;
  return p;
}

std::vector<Line> make_lines(Input& in, const Plan& plan) {
  std::vector<Line> lines;
  std::size_t bytes = 0;
  double created_at = 1734000000.25;
  while (bytes < plan.target) {
    const std::uint8_t kind = in.byte();
    Line line;
    const std::size_t i = lines.size();
    switch (kind % 32) {
      case 27:
        line.indexed = false;
        break;
      case 28:
        line.text = std::string(1 + kind / 32 % 4, ' ');
        line.indexed = false;
        break;
      case 29:
        line.text = "# note by hand " + std::to_string(i);
        line.indexed = false;
        break;
      default: {
        // Mostly chat of a few words; some paragraphs, a few pasted pages.
        const std::size_t kinds = plan.long_log ? 0 : kind;
        const std::size_t length = kinds % 64 == 26   ? 300 + in.below(2000)
                                   : kinds % 32 >= 23 ? 32 + in.byte() % 224
                                                      : in.byte() % 32;
        created_at += 0.5 + in.byte() / 8.0;
        line.text = record_line(in, i, length, created_at);
      }
    }
    const bool crlf = plan.ends == 1 || (plan.ends == 2 && (in.byte() & 1));
    line.end = crlf ? "\r\n" : "\n";
    bytes += line.text.size() + line.end.size();
    lines.push_back(std::move(line));
  }
  if (plan.big) {
    Line big{std::string(static_cast<std::size_t>(*plan.big), 'x'), "\n", true};
    const std::size_t at = plan.big_last ? lines.size() : plan.big_at % (lines.size() + 1);
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(big));
  }
  if (plan.unended && !lines.empty()) lines.back().end.clear();
  return lines;
}

// The bytes of the lines, and the offsets of the indexed ones.
std::string assemble(const std::vector<Line>& lines, std::vector<std::int64_t>* offsets) {
  std::size_t size = 0;
  for (const Line& line : lines) size += line.text.size() + line.end.size();
  std::string bytes;
  bytes.reserve(size);
  for (const Line& line : lines) {
    if (offsets && line.indexed) offsets->push_back(static_cast<std::int64_t>(bytes.size()));
    bytes += line.text;
    bytes += line.end;
  }
  return bytes;
}

// What a player does to the log in a text editor; the index stays as the game left it.
void edit(Input& in, const Plan& plan, std::vector<Line>& lines) {
  for (const Plan::Edit& e : plan.edits) {
    if (lines.empty()) return;
    const std::uint8_t what = e.what;
    const std::size_t at = e.at % lines.size();
    Line& line = lines[at];
    switch (what % 6) {
      case 0:
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      case 1:
        append_words(in, line.text, 1 + what / 8 * 3);
        break;
      case 2:
        line.text.resize(line.text.size() - std::min(line.text.size(), std::size_t{1} + what / 8));
        break;
      case 3:
        lines.front().text.insert(0, BOM);
        break;
      case 4:
        for (Line& l : lines) {
          if (!l.end.empty()) l.end = "\r\n";
        }
        break;
      default:
        for (Line& l : lines) {
          if (!l.end.empty()) l.end = "\n";
        }
    }
  }
}

std::string entry_of(std::int64_t offset) {
  return buffer::index_entry(static_cast<std::uint64_t>(offset));
}

// Entries a hand or a broken tool could leave that are no offset.
std::string not_a_number(Input& in) {
  static constexpr std::string_view FORMS[] = {"-0000000000000000001\n", "0000000000000000001x\n",
                                               "                    \n", "99999999999999999999\n",
                                               "0x000000000000000010\n", "00000000000000000001\r",
                                               "+0000000000000000001\n", "9223372036854775808\n\n"};
  std::string entry(FORMS[in.byte() % std::size(FORMS)]);
  if ((in.byte() & 3) == 0) entry[in.byte() % entry.size()] = static_cast<char>(in.byte());
  return entry;
}

std::string crafted_index(Input& in, const Plan& plan, const std::vector<std::int64_t>& sound,
                          std::int64_t size) {
  const std::size_t count = sound.size();
  std::string index;
  switch (*plan.crafted) {
    case 0: {
      // One value throughout; "1" is the one that points inside the first line.
      const std::int64_t values[] = {0, 1, size / 2, size, size + 1, count ? sound.back() : 0};
      const std::int64_t value = values[plan.crafted_param % std::size(values)];
      for (std::size_t i = 0; i < count; ++i) index += entry_of(value);
      break;
    }
    case 1:
      for (std::size_t i = 0; i < count; ++i) index += entry_of(i % 2 ? size : 0);
      break;
    case 2: {
      std::vector<std::int64_t> shuffled = sound;
      for (std::size_t i = shuffled.size(); i > 1; --i)
        std::swap(shuffled[i - 1], shuffled[in.below(i)]);
      for (const std::int64_t offset : shuffled) index += entry_of(offset);
      break;
    }
    case 3: {
      // A run of entries written again, as a tool that appended twice would.
      std::vector<std::int64_t> entries = sound;
      for (std::size_t k = 1 + plan.crafted_param % 3; k > 0 && !sound.empty(); --k) {
        const std::size_t from = in.below(sound.size());
        const std::size_t length = 1 + in.below(std::min<std::size_t>(sound.size() - from, 300));
        const std::size_t to = in.below(entries.size() + 1);
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(to),
                       sound.begin() + static_cast<std::ptrdiff_t>(from),
                       sound.begin() + static_cast<std::ptrdiff_t>(from + length));
      }
      for (const std::int64_t offset : entries) index += entry_of(offset);
      break;
    }
    default: {
      // Each entry sound, "1", past the end or no number, in proportions the input picks.
      const std::uint8_t mix = plan.crafted_param;
      for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t pick = in.byte();
        if (pick % 8 < (mix & 7)) {
          index += entry_of(sound[i]);
        } else if (pick & 0x40) {
          index += not_a_number(in);
        } else if (pick & 0x20) {
          const std::int64_t past[] = {size, size + 1 + in.byte(), INT64_MAX};
          index += entry_of(past[pick % 3]);
        } else {
          index += entry_of(1);
        }
      }
    }
  }
  return index;
}

Files structured_files(Input& in, std::uint8_t form) {
  const Plan plan = make_plan(in, form);
  std::vector<Line> lines = make_lines(in, plan);
  std::vector<std::int64_t> sound;
  const std::string written = assemble(lines, &sound);
  Files f;
  if (plan.crafted) {
    f.index = crafted_index(in, plan, sound, static_cast<std::int64_t>(written.size()));
  } else {
    f.index.reserve(sound.size() * static_cast<std::size_t>(ENTRY_WIDTH));
    for (const std::int64_t offset : sound) f.index += entry_of(offset);
  }
  edit(in, plan, lines);
  f.records = assemble(lines, nullptr);
  // An entry torn by the end of the game.
  if (plan.torn_entry)
    f.index += entry_of(static_cast<std::int64_t>(f.records.size())).substr(0, *plan.torn_entry);
  return f;
}

std::string shown(const std::optional<std::string_view>& line) {
  if (!line) return "(broken)";
  std::string text = "\"";
  for (const char c : line->substr(0, 60)) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
      text += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
      text += hex;
    }
  }
  text += line->size() > 60 ? "\"... (" + std::to_string(line->size()) + " bytes)" : "\"";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz_disk::DataFolder folder("tarnwick_reader_fuzz_");
  const fs::path& root = folder.fresh();
  core::testing::FakeCore core;
  const fuzz_disk::DiskServices services(root);

  Input in(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::uint8_t form = in.byte();
  buffer::reader_window_sizes sizes;
  sizes.first = 1 + in.byte() % 64;
  sizes.largest = sizes.first + static_cast<std::int64_t>(in.below(4097 - sizes.first));
  const Files f = (form & 7) == 0 ? raw_files(in) : structured_files(in, form);
  write(buffer::_archive_path(NAME), f.records);
  write(buffer::_archive_index_path(NAME), f.index);

  // The reader's contract, read off the whole files: by position, newest first.
  const std::vector<std::optional<std::string>> expected =
      buffer::testing::lines_by_trust_rule(f.records, f.index);
  const auto record_bytes = static_cast<std::int64_t>(f.records.size());
  const auto index_bytes = static_cast<std::int64_t>(f.index.size());
  const auto total = static_cast<std::int64_t>(expected.size());
  // Each byte of the record file looked at about once: twice is the most a reader that checks
  // the byte before a line needs.
  const std::int64_t byte_bound = index_bytes + 2 * record_bytes + total + 64;
  const std::string sizes_text =
      " (records " + std::to_string(record_bytes) + " bytes, index " + std::to_string(index_bytes) +
      " bytes, windows " + std::to_string(sizes.first) + ".." + std::to_string(sizes.largest) + ")";

  buffer::archive_reader_backwards reader(NAME, sizes);
  if (reader.failed()) fail("the reader failed on files that are there" + sizes_text);
  if (reader.total() != total) {
    fail("total " + std::to_string(reader.total()) + ", the index holds " + std::to_string(total));
  }
  for (std::int64_t position = total - 1; position >= 0; --position) {
    const std::optional<std::string>& line =
        expected[static_cast<std::size_t>(total - 1 - position)];
    const std::optional<buffer::archive_reader_backwards::record_line> got = reader.next();
    if (!got) {
      fail("ended before position " + std::to_string(position) +
           (reader.failed() ? " (failed)" : "") + sizes_text);
    }
    if (got->position != position) {
      fail("position " + std::to_string(got->position) + " given where " +
           std::to_string(position) + " is next" + sizes_text);
    }
    if (got->line != line) {
      fail("at position " + std::to_string(position) + " the line " + shown(got->line) +
           ", the contract gives " + shown(line) + sizes_text);
    }
    // The counters only grow: checked on the way, a quadratic reading stops at once.
    if (reader.bytes_read() > byte_bound) {
      fail("read " + std::to_string(reader.bytes_read()) + " bytes by position " +
           std::to_string(position) + ", more than the " + std::to_string(byte_bound) +
           " a linear reading takes" + sizes_text);
    }
  }
  if (reader.next()) fail("a record given after position 0" + sizes_text);
  if (reader.failed()) fail("the reader failed after the last record" + sizes_text);
  // A read per entry for the index and one for its line at the worst; the rest in reads of at
  // least `first` bytes, over no more than twice the records.
  const std::int64_t read_bound = 2 * total + 2 * (record_bytes / sizes.first) + 64;
  if (reader.reads() > read_bound) {
    fail(std::to_string(reader.reads()) + " reads, more than " + std::to_string(read_bound) +
         sizes_text);
  }
  return 0;
}
