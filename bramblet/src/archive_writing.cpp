// Creating an archive and appending entries to it.
#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

#include "archive_state.h"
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
  ArchiveState& state = *state_;
  state.fileobj = BinaryFile(filename, BinaryFile::Mode::read_write_truncate);
  state.mode = BRAM_CREATE;
  try {
    state.fileobj.write(record(header, version, 0, 0));
  } catch (...) {
    // A create that failed leaves no archive open.
    state.fileobj = BinaryFile();
    state.mode = BRAM_CLOSED;
    throw;
  }
  state.complete_end = format::header_size;
}

std::int32_t ArchiveState::next_count() {
  const std::int64_t count = get_files_added();
  if (count >= format::field_max)
    throw std::length_error("the archive holds as many entries as it can count");
  return static_cast<std::int32_t>(count + 1);
}

void ArchiveState::begin_entry(std::string_view internal_name, std::int64_t content_length) {
  // Bytes of an add that failed and could not be cut back at the time go now.
  if (fileobj.size() > complete_end) fileobj.truncate(complete_end);
  fileobj.seek(complete_end);
  std::string head = record(bramblet::header, static_cast<std::int32_t>(internal_name.size()), 0,
                            static_cast<std::int32_t>(content_length));
  head.append(internal_name);
  fileobj.write(head);
}

void ArchiveState::finish_entry(std::int32_t count) {
  set_files_added(count);
  complete_end = fileobj.tell();
}

void ArchiveState::discard_unfinished_entry() noexcept {
  // Runs while the add's own failure is on its way to the caller: whatever this raises is
  // dropped, and the next add cuts the file back before it writes.
  common::absorb<common::AnyFailure>([this] { fileobj.truncate(complete_end); });
}

bool bramblet::add_bytes(std::string_view raw_bytes, std::string_view internal_name) {
  if (state_->mode != BRAM_CREATE) return false;
  ArchiveState& state = *state_;
  const auto length = static_cast<std::int64_t>(raw_bytes.size());
  check_field(static_cast<std::int64_t>(internal_name.size()), "entry name");
  check_field(length, "entry content");
  const std::int32_t count = state.next_count();
  try {
    state.begin_entry(internal_name, length);
    state.fileobj.write(raw_bytes);
    state.finish_entry(count);
  } catch (...) {
    state.discard_unfinished_entry();
    throw;
  }
  return true;
}

bool bramblet::add_file(const std::filesystem::path& file_on_disk, std::string_view internal_name) {
  if (state_->mode != BRAM_CREATE) return false;
  ArchiveState& state = *state_;
  BinaryFile source(file_on_disk, BinaryFile::Mode::read);
  // Measured by seeking to the end: a source that cannot report its end is refused instead of
  // being stored as an empty entry.
  const std::int64_t length = source.end_offset();
  check_field(static_cast<std::int64_t>(internal_name.size()), "entry name");
  check_field(length, "file");
  const std::int32_t count = state.next_count();
  try {
    state.begin_entry(internal_name, length);
    // Exactly the measured length is copied, so a source that grows meanwhile (the archive
    // itself included) cannot push bytes past the entry's recorded end.
    if (copy_content(source, state.fileobj, length) != length) {
      throw std::filesystem::filesystem_error(
          "file became shorter while it was added to the archive", file_on_disk,
          std::make_error_code(std::errc::io_error));
    }
    state.finish_entry(count);
  } catch (...) {
    state.discard_unfinished_entry();
    throw;
  }
  return true;
}

}  // namespace bramblet
