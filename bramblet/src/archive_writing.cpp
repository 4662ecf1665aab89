// Creating an archive and appending entries to it.
#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

#include "bramblet/archive.h"
#include "common/absorb.h"
#include "entry_copy.h"
#include "format.h"

namespace bramblet {

namespace {

std::string record(std::string_view magic, std::int32_t first, std::int32_t second,
                   std::int32_t third) {
  std::string bytes(magic);
  bytes.resize(format::record_size);
  format::put_int32(bytes.data() + 4, first);
  format::put_int32(bytes.data() + 8, second);
  format::put_int32(bytes.data() + 12, third);
  return bytes;
}

void check_field(std::int64_t length, const char* what) {
  if (length > format::field_max) {
    throw std::length_error(std::string(what) + " is longer than an archive entry can hold (" +
                            std::to_string(length) + " bytes)");
  }
}

}  // namespace

void bramblet::create(const std::filesystem::path& filename) {
  close();
  fileobj_ = BinaryFile(filename, BinaryFile::Mode::read_write_truncate);
  mode_ = BRAM_CREATE;
  try {
    fileobj_.write(record(header, version, 0, 0));
  } catch (...) {
    // A create that failed leaves no archive open.
    fileobj_ = BinaryFile();
    mode_ = BRAM_CLOSED;
    throw;
  }
  complete_end_ = format::header_size;
}

std::int32_t bramblet::next_count() {
  const std::int64_t count = get_files_added();
  if (count >= format::field_max)
    throw std::length_error("the archive holds as many entries as it can count");
  return static_cast<std::int32_t>(count + 1);
}

void bramblet::begin_entry(std::string_view internal_name, std::int64_t content_length) {
  // Bytes of an add that failed and could not be cut back at the time go now.
  if (fileobj_.size() > complete_end_) fileobj_.truncate(complete_end_);
  fileobj_.seek(complete_end_);
  std::string head = record(header, static_cast<std::int32_t>(internal_name.size()), 0,
                            static_cast<std::int32_t>(content_length));
  head.append(internal_name);
  fileobj_.write(head);
}

void bramblet::finish_entry(std::int32_t count) {
  set_files_added(count);
  complete_end_ = fileobj_.tell();
}

void bramblet::discard_unfinished_entry() noexcept {
  // Runs while the add's own failure is on its way to the caller: whatever this raises is
  // dropped, and the next add cuts the file back before it writes.
  common::absorb<common::AnyFailure>([this] { fileobj_.truncate(complete_end_); });
}

bool bramblet::add_bytes(std::string_view raw_bytes, std::string_view internal_name) {
  if (mode_ != BRAM_CREATE) return false;
  const auto length = static_cast<std::int64_t>(raw_bytes.size());
  check_field(static_cast<std::int64_t>(internal_name.size()), "entry name");
  check_field(length, "entry content");
  const std::int32_t count = next_count();
  try {
    begin_entry(internal_name, length);
    fileobj_.write(raw_bytes);
    finish_entry(count);
  } catch (...) {
    discard_unfinished_entry();
    throw;
  }
  return true;
}

bool bramblet::add_file(const std::filesystem::path& file_on_disk, std::string_view internal_name) {
  if (mode_ != BRAM_CREATE) return false;
  BinaryFile source(file_on_disk, BinaryFile::Mode::read);
  // Measured by seeking to the end: a source that cannot report its end is refused instead of
  // being stored as an empty entry.
  const std::int64_t length = source.end_offset();
  check_field(static_cast<std::int64_t>(internal_name.size()), "entry name");
  check_field(length, "file");
  const std::int32_t count = next_count();
  try {
    begin_entry(internal_name, length);
    // Exactly the measured length is copied, so a source that grows meanwhile (the archive
    // itself included) cannot push bytes past the entry's recorded end.
    if (copy_content(source, fileobj_, length) != length) {
      throw std::filesystem::filesystem_error(
          "file became shorter while it was added to the archive", file_on_disk,
          std::make_error_code(std::errc::io_error));
    }
    finish_entry(count);
  } catch (...) {
    discard_unfinished_entry();
    throw;
  }
  return true;
}

}  // namespace bramblet
