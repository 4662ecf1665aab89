// Lifecycle and the entry count kept in the header.
#include "bramblet/archive.h"

#include <cerrno>
#include <system_error>

#include "archive_state.h"
#include "common/absorb.h"
#include "format.h"

namespace bramblet {

// Writing starts each record with bramblet::header while reading compares against format::magic;
// if the two differed, the library could not open its own archives.
static_assert(bramblet::header == format::magic);

bramblet::bramblet() : state_(std::make_unique<ArchiveState>()) {}

bramblet::~bramblet() {
  // Nothing can be reported from a destructor; the descriptor is released all the same.
  common::absorb<common::AnyFailure>([this] { close(); });
}

bool bramblet::active() const { return state_->fileobj.is_open(); }

int bramblet::mode() const { return state_->mode; }

EntryList bramblet::files() const { return EntryList(&state_->files); }

std::size_t EntryList::size() const { return index_->size(); }

file EntryList::operator[](std::size_t i) const { return (*index_)[i]; }

void bramblet::close() {
  // Not left to close_file(), which returns early when no file is open and otherwise keeps the
  // index's memory.
  state_->files.release();
  state_->close_file();
}

void ArchiveState::close_file() {
  if (!fileobj.is_open()) return;
  // Taking the file out first brings the state to its closed form before close() can throw, so
  // after an error the archive is already inactive with an empty index.
  BinaryFile closing = std::move(fileobj);
  files.clear();
  mode = BRAM_CLOSED;
  complete_end = 0;
  closing.close();
}

std::int32_t ArchiveState::get_files_added() {
  const std::int64_t position = fileobj.tell();
  fileobj.seek(format::count_offset);
  char bytes[4];
  const std::size_t got = fileobj.read(bytes, sizeof bytes);
  // Goes back before the length check, so a short read also leaves the position as it was.
  fileobj.seek(position);
  if (got != sizeof bytes) {
    throw std::filesystem::filesystem_error("archive header is missing its entry count",
                                            fileobj.path(),
                                            std::make_error_code(std::errc::io_error));
  }
  return format::get_int32(bytes);
}

void ArchiveState::set_files_added(std::int32_t num) {
  const std::int64_t position = fileobj.tell();
  char bytes[4];
  format::put_int32(bytes, num);
  fileobj.seek(format::count_offset);
  try {
    fileobj.write(std::string_view(bytes, sizeof bytes));
  } catch (...) {
    fileobj.seek(position);
    throw;
  }
  // finish_entry() takes complete_end from tell() right after this; without the way back the next
  // entry would land just behind the count field, over existing data.
  fileobj.seek(position);
}

std::unique_ptr<bramblet> make_bramblet() { return std::make_unique<bramblet>(); }

}  // namespace bramblet
