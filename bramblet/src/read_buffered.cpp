#include "read_buffered.h"

#include <algorithm>
#include <stdexcept>

namespace bramblet {

namespace {

constexpr std::int64_t UNSIZED_STEP = 64 * 1024;

}  // namespace

ChunkReader::ChunkReader(BinaryFile& file, std::int64_t buffsize, std::int64_t until)
    : file_(&file), buffsize_(buffsize), until_(until) {
  if (buffsize <= 0) throw std::invalid_argument("read_buffered needs a positive chunk size");
}

std::optional<std::string_view> ChunkReader::next() {
  if (finished_) return std::nullopt;
  if (!started_) {
    started_ = true;
    start_ = file_->tell();
    if (until_ > 0 && buffsize_ > until_) buffsize_ = until_;
  }
  // Never reserve much more than the file still holds, whatever chunk size was asked for; but a
  // file that reports no size (a pseudo-file) may still hold bytes, so a small step is always read.
  const std::int64_t remaining = std::max<std::int64_t>(0, file_->size() - file_->tell());
  const auto want =
      static_cast<std::size_t>(std::min(buffsize_, std::max(remaining, UNSIZED_STEP)));
  if (want > capacity_) {
    buffer_ = std::make_unique_for_overwrite<char[]>(want);
    capacity_ = want;
  }
  const std::size_t got = file_->read(buffer_.get(), want);
  const std::int64_t done = file_->tell() - start_;
  if (got == 0) {
    finished_ = true;
    return std::nullopt;
  }
  if (done == until_) {
    finished_ = true;
  } else if (until_ > 0 && done + buffsize_ > until_) {
    buffsize_ = until_ - done;
  }
  return std::string_view(buffer_.get(), got);
}

ChunkReader::iterator& ChunkReader::iterator::operator++() {
  std::optional<std::string_view> chunk = reader_->next();
  if (chunk) {
    chunk_ = *chunk;
  } else {
    reader_ = nullptr;
    chunk_ = {};
  }
  return *this;
}

ChunkReader read_buffered(BinaryFile& f, std::int64_t buffsize, std::int64_t until) {
  return ChunkReader(f, buffsize, until);
}

}  // namespace bramblet
