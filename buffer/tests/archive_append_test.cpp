// Whatever happened to an archive's files between two appends of this process (another writer,
// a replacement, an in-place rewrite or a remade file of the same size, a removed or cut file)
// is found and repaired by the next append as before a first one.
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

// Writes other bytes into the same file, as an editor that saves in place does.
void rewrite_in_place(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Removes the file and makes it again; the file system may give the new one the old identity.
void remake(const fs::path& path, const std::string& bytes) {
  fs::remove(path);
  std::ofstream(path, std::ios::binary) << bytes;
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
      {"the record file rewritten in place at the same size without its line end",
       [&](const fs::path& records, const fs::path&) { rewrite_in_place(records, unended); },
       unended + "\n" + second, bf::index_entry(0) + bf::index_entry(first.size() + 1)},
      {"the index rewritten in place at the same size with a bad entry",
       [](const fs::path&, const fs::path& index) {
         rewrite_in_place(index, std::string(20, 'x') + "\n");
       },
       first + second, both_indexed},
      {"the record file removed and made again at the same size without its line end",
       [&](const fs::path& records, const fs::path&) { remake(records, unended); },
       unended + "\n" + second, bf::index_entry(0) + bf::index_entry(first.size() + 1)},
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
