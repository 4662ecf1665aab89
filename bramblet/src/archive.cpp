// Lifecycle and the entry count kept in the header.
#include "bramblet/archive.h"

#include <cerrno>
#include <system_error>

#include "common/absorb.h"
#include "format.h"

namespace bramblet {

static_assert(bramblet::header == format::magic);

bramblet::~bramblet() {
  // Nothing can be reported from a destructor; the descriptor is released all the same.
  common::absorb<common::AnyFailure>([this] { close(); });
}

void bramblet::close() {
  files_.release();
  close_file();
}

void bramblet::close_file() {
  if (!active()) return;
  BinaryFile closing = std::move(fileobj_);
  files_.clear();
  mode_ = BRAM_CLOSED;
  complete_end_ = 0;
  closing.close();
}

std::int32_t bramblet::get_files_added() {
  const std::int64_t position = fileobj_.tell();
  fileobj_.seek(format::count_offset);
  char bytes[4];
  const std::size_t got = fileobj_.read(bytes, sizeof bytes);
  fileobj_.seek(position);
  if (got != sizeof bytes) {
    throw std::filesystem::filesystem_error("archive header is missing its entry count",
                                            fileobj_.path(),
                                            std::make_error_code(std::errc::io_error));
  }
  return format::get_int32(bytes);
}

void bramblet::set_files_added(std::int32_t num) {
  const std::int64_t position = fileobj_.tell();
  char bytes[4];
  format::put_int32(bytes, num);
  fileobj_.seek(format::count_offset);
  try {
    fileobj_.write(std::string_view(bytes, sizeof bytes));
  } catch (...) {
    fileobj_.seek(position);
    throw;
  }
  fileobj_.seek(position);
}

std::unique_ptr<bramblet> make_bramblet() { return std::make_unique<bramblet>(); }

}  // namespace bramblet
