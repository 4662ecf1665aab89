// Opening an archive, indexing its entries once, and handing their contents out.
#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>

#include "bramblet/archive.h"
#include "entry_copy.h"
#include "format.h"

namespace bramblet {

namespace {

bool read_magic(BinaryFile& archive) {
  char bytes[4];
  return archive.read(bytes, sizeof bytes) == sizeof bytes &&
         std::memcmp(bytes, format::magic.data(), sizeof bytes) == 0;
}

struct Fields {
  std::int32_t first;
  std::int32_t second;
  std::int32_t third;
};

Fields read_fields(BinaryFile& archive, const char* record_name) {
  char bytes[format::fields_size];
  const std::size_t got = archive.read(bytes, sizeof bytes);
  if (got != sizeof bytes) {
    throw TruncatedBramblet(std::string("Truncated ") + record_name + ": expected 12 bytes, found " +
                            std::to_string(got));
  }
  return {format::get_int32(bytes), format::get_int32(bytes + 4), format::get_int32(bytes + 8)};
}

}  // namespace

void bramblet::open(const std::filesystem::path& filename) {
  close();
  fileobj_ = BinaryFile(filename, BinaryFile::Mode::read);
  mode_ = BRAM_READ;
  try {
    index_entries();
  } catch (...) {
    // The entries indexed before the failure stay readable.
    index_names();
    throw;
  }
  index_names();
}

void bramblet::index_entries() {
  if (!read_magic(fileobj_)) throw BadBramblet("Invalid header");
  const std::int32_t count = read_fields(fileobj_, "header").second;
  const std::int64_t file_size = fileobj_.size();
  // Each entry takes at least 16 bytes of the file, so the count from an untrusted header never
  // drives more work or memory than the file's own size allows.
  for (std::int32_t i = 0; i < count; ++i) {
    if (!read_magic(fileobj_)) throw BadBramblet("Abrupt ending to data");
    const Fields fields = read_fields(fileobj_, "entry record");
    const std::int32_t name_length = fields.first;
    const std::int32_t content_length = fields.third;
    if (name_length < 0 || content_length < 0) throw BadBramblet("Abrupt ending to data");  // a negative length cannot describe real data
    // A name never reserves more than the file holds; the size is taken once, not per entry.
    std::string name(
        static_cast<std::size_t>(std::clamp<std::int64_t>(file_size - fileobj_.tell(), 0, name_length)),
        '\0');
    name.resize(fileobj_.read(name.data(), name.size()));
    const std::int64_t start_offset = fileobj_.tell();
    files_.emplace_back(std::move(name), content_length, start_offset);
    fileobj_.seek(start_offset + content_length);
  }
}

void bramblet::index_names() {
  first_by_name_.reserve(files_.size());
  for (std::size_t i = 0; i < files_.size(); ++i) first_by_name_.try_emplace(files_[i].name, i);
}

const file* bramblet::get_fileobj(std::string_view filename) const {
  const auto found = first_by_name_.find(filename);
  return found == first_by_name_.end() ? nullptr : &files_[found->second];
}

std::optional<std::vector<std::string>> bramblet::list_files() const {
  if (mode_ != BRAM_READ) return std::nullopt;
  std::vector<std::string> names;
  names.reserve(files_.size());
  for (const file& entry : files_) names.push_back(entry.name);
  return names;
}

std::optional<ByteStream> bramblet::get_file(std::string_view internal_name) {
  if (mode_ != BRAM_READ) return std::nullopt;
  const file* entry = get_fileobj(internal_name);
  if (entry == nullptr) return std::nullopt;
  fileobj_.seek(entry->start_offset);
  return ByteStream(fileobj_.read_at_most(entry->content_length));
}

bool bramblet::file_exists(std::string_view filename) const {
  return mode_ == BRAM_READ && get_fileobj(filename) != nullptr;
}

bool bramblet::extract_file(std::string_view internal_name, const std::filesystem::path& file_on_disk) {
  if (mode_ != BRAM_READ) return false;
  const file* entry = get_fileobj(internal_name);
  if (entry == nullptr) return false;
  // Truncating the output would otherwise wipe the archive before its entry is read.
  if (fileobj_.is_same_file(file_on_disk)) {
    throw std::filesystem::filesystem_error("cannot extract an entry over the archive it comes from",
                                            file_on_disk, std::make_error_code(std::errc::invalid_argument));
  }
  BinaryFile output(file_on_disk, BinaryFile::Mode::write_truncate);
  fileobj_.seek(entry->start_offset);
  copy_content(fileobj_, output, entry->content_length);
  output.close();
  return true;
}

std::int64_t bramblet::file_count() const {
  return mode_ == BRAM_READ ? static_cast<std::int64_t>(files_.size()) : -1;
}

}  // namespace bramblet
