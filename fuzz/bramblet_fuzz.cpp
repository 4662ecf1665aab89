// Any bytes as an archive file: opening must refuse or index them, and every read operation on
// what was indexed must stay within the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bramblet/archive.h"

namespace {

// A fresh folder for one input, removed when the run ends so nothing is left behind.
class WorkDir {
 public:
  WorkDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bramblet-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~WorkDir() { std::filesystem::remove_all(path_); }
  std::filesystem::path operator/(const char* name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const WorkDir work_dir;
  const std::filesystem::path input = work_dir / "input.dat";
  {
    std::ofstream out(input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  bramblet::bramblet archive;
  try {
    archive.open(input);
  } catch (const bramblet::BadBramblet&) {
  } catch (const bramblet::TruncatedBramblet&) {
  }
  // A refused archive stays open with the entries indexed before the refusal.
  const std::int64_t count = archive.file_count();
  const auto names = archive.list_files();
  if (!names || static_cast<std::int64_t>(names->size()) != count) std::abort();
  std::size_t checked = 0;
  for (const std::string& name : *names) {
    if (++checked > 8) break;
    if (!archive.file_exists(name)) std::abort();
    const auto stream = archive.get_file(name);
    if (!stream || stream->size() > static_cast<std::int64_t>(size)) std::abort();
    if (!archive.extract_file(name, work_dir / "extracted")) std::abort();
    if (std::filesystem::file_size(work_dir / "extracted") != static_cast<std::uintmax_t>(stream->size())) {
      std::abort();
    }
  }
  archive.file_exists("missing name");
  archive.close();
  return 0;
}
