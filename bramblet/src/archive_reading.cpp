// Opening an archive, indexing its entries once, and handing their contents out.
#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>

#include "archive_state.h"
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

// The three integers of a header or entry record.
struct Fields {
  std::int32_t first;
  std::int32_t second;
  std::int32_t third;
};

Fields decode_fields(const char* bytes, std::size_t got, const char* record_name) {
  if (got != format::fields_size) {
    throw TruncatedBramblet(std::string("Truncated ") + record_name +
                            ": expected 12 bytes, found " + std::to_string(got));
  }
  return {format::get_int32(bytes), format::get_int32(bytes + 4), format::get_int32(bytes + 8)};
}

}  // namespace

void bramblet::open(const std::filesystem::path& filename) {
  ArchiveState& state = *state_;
  // The index's memory serves the new index.
  state.close_file();
  state.fileobj = BinaryFile(filename, BinaryFile::Mode::read);
  state.mode = BRAM_READ;
  try {
    state.index_entries();
  } catch (...) {
    // The entries indexed before the failure stay readable.
    state.files.build_lookup();
    throw;
  }
  state.files.build_lookup();
}

void ArchiveState::index_entries() {
  if (!read_magic(fileobj)) throw BadBramblet("Invalid header");
  char header_fields[format::fields_size];
  const std::int32_t count =
      decode_fields(header_fields, fileobj.read(header_fields, sizeof header_fields), "header")
          .second;
  // The size is taken once, not per entry. Each entry takes at least 16 bytes of the file, so the
  // count from an untrusted header never drives more work or memory than the file's own size
  // allows.
  const std::int64_t file_size = fileobj.size();
  files.clear(file_size);
  files.reserve_entries(count);
  for (std::int32_t i = 0; i < count; ++i) {
    // The magic and the three integers in one read.
    char record[format::record_size];
    const std::size_t got = fileobj.read(record, sizeof record);
    if (got < format::magic.size() ||
        std::memcmp(record, format::magic.data(), format::magic.size()) != 0) {
      throw BadBramblet("Abrupt ending to data");
    }
    const Fields fields =
        decode_fields(record + format::magic.size(), got - format::magic.size(), "entry record");
    const std::int32_t name_length = fields.first;
    const std::int32_t content_length = fields.third;
    if (name_length < 0 || content_length < 0)
      throw BadBramblet("Abrupt ending to data");  // a negative length cannot describe real data
    // A name never takes more than the file still holds.
    const auto room = static_cast<std::size_t>(
        std::clamp<std::int64_t>(file_size - fileobj.tell(), 0, name_length));
    const std::size_t name_got = fileobj.read(files.name_space(room), room);
    const std::int64_t start_offset = fileobj.tell();
    files.add(name_got, content_length, start_offset);
    fileobj.seek(start_offset + content_length);
  }
}

NameList bramblet::list_files() const {
  if (state_->mode != BRAM_READ) return NameList();
  std::vector<std::string> names;
  names.reserve(state_->files.size());
  for (const file& entry : state_->files) names.emplace_back(entry.name);
  return NameList(std::move(names));
}

std::optional<ByteStream> bramblet::get_file(std::string_view internal_name) {
  if (state_->mode != BRAM_READ) return std::nullopt;
  const std::optional<file> entry = state_->get_fileobj(internal_name);
  if (!entry) return std::nullopt;
  state_->fileobj.seek(entry->start_offset);
  return ByteStream(state_->fileobj.read_at_most(entry->content_length));
}

bool bramblet::file_exists(std::string_view filename) const {
  return state_->mode == BRAM_READ && state_->get_fileobj(filename).has_value();
}

bool bramblet::extract_file(std::string_view internal_name,
                            const std::filesystem::path& file_on_disk) {
  if (state_->mode != BRAM_READ) return false;
  const std::optional<file> entry = state_->get_fileobj(internal_name);
  if (!entry) return false;
  BinaryFile& archive = state_->fileobj;
  // Truncating the output would otherwise wipe the archive before its entry is read.
  if (archive.is_same_file(file_on_disk)) {
    throw std::filesystem::filesystem_error(
        "cannot extract an entry over the archive it comes from", file_on_disk,
        std::make_error_code(std::errc::invalid_argument));
  }
  BinaryFile output(file_on_disk, BinaryFile::Mode::write_truncate);
  archive.seek(entry->start_offset);
  copy_content(archive, output, entry->content_length);
  output.close();
  return true;
}

std::int64_t bramblet::file_count() const {
  return state_->mode == BRAM_READ ? static_cast<std::int64_t>(state_->files.size()) : -1;
}

}  // namespace bramblet
