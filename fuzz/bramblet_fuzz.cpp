// Two uses of every input:
// - as an archive file: opening must refuse or index it, and every read operation on what was
//   indexed must stay within the file;
// - as a script of writes: creating, adding bytes and files, and adds that fail partway through
//   because the file may not grow past a limit. After every step the archive must hold exactly
//   the entries whose adds succeeded: a failed add is cut back, and a reader finds the first
//   entry of every name.
#include <signal.h>
#include <sys/resource.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bramblet/archive.h"

namespace {

// A fresh folder for one input, removed when the run ends so nothing is left behind.
class WorkDir {
 public:
  WorkDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "bramblet-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~WorkDir() { std::filesystem::remove_all(path_); }
  std::filesystem::path operator/(const char* name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void check(bool condition) {
  if (!condition) std::abort();
}

void read_as_archive(const WorkDir& work_dir, std::string_view data) {
  const std::filesystem::path input = work_dir / "input.dat";
  write_file(input, data);
  bramblet::bramblet archive;
  try {
    archive.open(input);
  } catch (const bramblet::BadBramblet&) {
  } catch (const bramblet::TruncatedBramblet&) {
  }
  // A refused archive stays open with the entries indexed before the refusal.
  const std::int64_t count = archive.file_count();
  const bramblet::NameList names = archive.list_files();
  check(names.has_value() && static_cast<std::int64_t>(names.size()) == count);
  std::size_t checked = 0;
  for (const std::string& name : names) {
    if (++checked > 8) break;
    check(archive.file_exists(name));
    const auto stream = archive.get_file(name);
    check(stream && stream->size() <= static_cast<std::int64_t>(data.size()));
    check(archive.extract_file(name, work_dir / "extracted"));
    check(std::filesystem::file_size(work_dir / "extracted") ==
          static_cast<std::uintmax_t>(stream->size()));
  }
  archive.file_exists("missing name");
  archive.close();
}

// Lets the file grow to `limit` bytes and no further for as long as it lives; a write past the
// limit fails with EFBIG, as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::int64_t limit) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = static_cast<rlim_t>(limit);
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  sighandler_t previous_;
};

// Reads the script's operands from the input, from the front.
class Script {
 public:
  explicit Script(std::string_view data) : data_(data) {}
  bool done() const { return at_ >= data_.size(); }
  std::uint8_t byte() { return done() ? 0 : static_cast<std::uint8_t>(data_[at_++]); }
  std::string_view bytes(std::size_t count) {
    const std::string_view taken = data_.substr(at_ < data_.size() ? at_ : data_.size(), count);
    at_ += taken.size();
    return taken;
  }

 private:
  std::string_view data_;
  std::size_t at_ = 0;
};

// What the archive must hold: the entries of the adds that succeeded, in order.
struct Model {
  std::vector<std::pair<std::string, std::string>> entries;
  std::int64_t size() const {
    std::int64_t total = 16;
    for (const auto& [name, content] : entries)
      total += 16 + static_cast<std::int64_t>(name.size() + content.size());
    return total;
  }
};

void check_against(const std::filesystem::path& archive_path, const Model& model) {
  check(static_cast<std::int64_t>(std::filesystem::file_size(archive_path)) == model.size());
  bramblet::bramblet reader;
  reader.open(archive_path);
  std::vector<std::string> names;
  std::map<std::string, std::string> first;
  for (const auto& [name, content] : model.entries) {
    names.push_back(name);
    first.try_emplace(name, content);
  }
  check(reader.list_files() == names);
  for (const auto& [name, content] : first) {
    const auto stream = reader.get_file(name);
    check(stream && stream->getvalue() == content);
  }
}

void write_by_script(const WorkDir& work_dir, std::string_view data) {
  const std::filesystem::path target = work_dir / "written.dat";
  const std::filesystem::path source = work_dir / "source.bin";
  Script script(data);
  bramblet::bramblet archive;
  archive.create(target);
  Model model;
  for (int step = 0; step < 48 && !script.done(); ++step) {
    const std::uint8_t op = script.byte() % 5;
    if (op == 3) {
      check_against(target, model);
      continue;
    }
    if (op == 4) {
      archive.create(target);
      model.entries.clear();
      continue;
    }
    const std::string name(script.bytes(script.byte() % 24));
    const std::size_t length = static_cast<std::size_t>(script.byte()) * (script.byte() % 8 + 1);
    std::string content(script.bytes(length));
    content.resize(length, 'p');
    const bool from_file = script.byte() % 2 == 1;
    if (from_file) write_file(source, content);
    const auto add = [&] {
      return from_file ? archive.add_file(source, name) : archive.add_bytes(content, name);
    };
    if (op == 2) {
      // The file may grow by fewer bytes than the whole entry needs, or by just enough.
      const std::int64_t needed = 16 + static_cast<std::int64_t>(name.size() + content.size());
      const std::int64_t room = script.byte() % (needed + 1);
      bool added = false;
      try {
        const FileSizeLimit limit(model.size() + room);
        added = add();
      } catch (const std::filesystem::filesystem_error&) {
      }
      check(added == (room == needed));
      if (added) model.entries.emplace_back(name, content);
    } else {
      check(add());
      model.entries.emplace_back(name, content);
    }
  }
  archive.close();
  check_against(target, model);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const WorkDir work_dir;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  read_as_archive(work_dir, bytes);
  write_by_script(work_dir, bytes);
  return 0;
}
