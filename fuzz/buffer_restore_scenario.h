#pragma once
// A fuzz input as one start of the game: the files a buffer left on disk when the game ended
// (its snapshot, record file and index) and what reading the restored buffer must show.
//
// The first byte picks the form. Raw: the rest is a record file, an index and a snapshot, as
// they are. Structured: the rest drives a generator of the game's past: which lines the buffer
// received, which of them the last save held (paged-in older lines included), which appends
// failed, which records are torn, foreign lines among the records, a deeply nested record,
// index damage and repeated ids; then a player's edit of the record file in a text editor that
// left the index as it was (over a file past 64 kB), and a clock moved before this start. Every
// generated line has a text of its own and a number in time order, so a reading can be checked
// line by line.
//
// Made while a core with a manual clock is installed: the snapshot's ages are taken from it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace restore_fuzz {

// What reading the restored buffer must satisfy, from the weakest: positions in range only;
// no line read twice; every expected line read exactly once, newest first.
enum class Checks { range, no_repeat, exactly_once };

struct Scenario {
  bool raw = false;
  std::string name;  // the buffer that is read, whose archive the files are
  std::string records;
  std::optional<std::string> index;  // nothing: no index file
  std::string snapshot;
  Checks checks = Checks::range;
  // Generated lines by their text, numbered in the order the game received them.
  std::unordered_map<std::string, std::size_t> line_of_text;
  // By line number: must be read exactly once.
  std::vector<bool> expected;
  // The text of the line the game adds after the restore.
  std::string next_text;
  // How far the wall clock moved between the game's end and this start.
  std::int64_t clock_shift_ms = 0;
};

Scenario make_scenario(std::string_view input);

}  // namespace restore_fuzz
