// An append right after this process's own last one skips reading the archive back only while
// both files are the very ones it left, at the sizes it left them: whatever happened to them in
// between is found and repaired as before a first append.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "buffer/archive.h"
#include "buffer/record.h"
#include "buffer_fixture.h"

namespace {

namespace bf = ::buffer;
namespace fs = std::filesystem;
using buffer_testing::BufferTest;

using ArchiveAppendTest = BufferTest;

// Puts other bytes under the name as a different file, as a replacement by rename does.
void replace(const fs::path& path, const std::string& bytes) {
  const fs::path temporary = path.string() + ".new";
  std::ofstream(temporary, std::ios::binary) << bytes;
  fs::rename(temporary, path);
}

// The manual clock's wall clock stands at 1700000000 s.
constexpr double NOW = 1700000000.0;

TEST_F(ArchiveAppendTest, WhatChangedSinceTheLastAppendIsFoundAndRepaired) {
  const std::string first = bf::archive_record_line("aaaaaaaaaa", "first", NOW) + "\n";
  const std::string second = bf::archive_record_line("bbbbbbbbbb", "second", NOW) + "\n";
  const std::string torn = "{\"id\": \"x\", \"text\": \"to";
  // The first line again, of the same size, without its line end.
  const std::string unended = first.substr(0, first.size() - 1) + " ";
  const std::string both_indexed = bf::index_entry(0) + bf::index_entry(first.size());
  const struct {
    const char* what;
    std::function<void(const fs::path& records, const fs::path& index)> change;
    std::string records_after;
    std::string index_after;
  } cases[] = {
      {"nothing", [](const fs::path&, const fs::path&) {}, first + second, both_indexed},
      {"another writer left a torn line",
       [&](const fs::path& records, const fs::path&) {
         std::ofstream(records, std::ios::binary | std::ios::app) << torn;
       },
       first + torn + "\n" + second,
       bf::index_entry(0) + bf::index_entry(first.size() + torn.size() + 1)},
      {"the record file replaced by one of the same size without its line end",
       [&](const fs::path& records, const fs::path&) { replace(records, unended); },
       unended + "\n" + second, bf::index_entry(0) + bf::index_entry(first.size() + 1)},
      {"the record file removed",
       [](const fs::path& records, const fs::path&) { fs::remove(records); }, second,
       bf::index_entry(0)},
      {"the index removed", [](const fs::path&, const fs::path& index) { fs::remove(index); },
       first + second, both_indexed},
      {"the index cut inside its entry",
       [](const fs::path&, const fs::path& index) { fs::resize_file(index, 10); }, first + second,
       both_indexed},
      {"the index replaced by one of the same size pointing past the records",
       [](const fs::path&, const fs::path& index) { replace(index, bf::index_entry(999'999)); },
       first + second, both_indexed},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string safe = "chat " + std::to_string(n++);
    const fs::path records = archive_folder() / (safe + ".jsonl");
    const fs::path index = archive_folder() / (safe + ".idx");
    bf::_archive_buffer_item(safe, "first", "aaaaaaaaaa");
    ASSERT_EQ(read(records), first);
    c.change(records, index);
    bf::_archive_buffer_item(safe, "second", "bbbbbbbbbb");
    EXPECT_EQ(read(records), c.records_after);
    EXPECT_EQ(read(index), c.index_after);
    // And the next append, after one of this process's own, goes on from there.
    bf::_archive_buffer_item(safe, "third", "cccccccccc");
    EXPECT_EQ(read(index), c.index_after + bf::index_entry(c.records_after.size()));
  }
}

}  // namespace
