/*
 * Serves reads from a byte string through one shared position. Both read calls clamp to the bytes
 * left and advance by what they took, while seek may leave the position past the end, where reads
 * return nothing.
 */
#include "bramblet/byte_stream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace bramblet {

std::string ByteStream::read(std::int64_t count) {
  const std::int64_t remaining = std::max<std::int64_t>(0, size() - position_);
  const std::int64_t take = count < 0 ? remaining : std::min(count, remaining);
  std::string out;
  if (take > 0)
    out.assign(bytes_, static_cast<std::size_t>(position_), static_cast<std::size_t>(take));
  position_ += take;
  return out;
}

std::size_t ByteStream::read_into(char* destination, std::size_t count) {
  const std::int64_t remaining = std::max<std::int64_t>(0, size() - position_);
  const auto take =
      static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), remaining));
  if (take > 0) std::memcpy(destination, bytes_.data() + position_, take);
  position_ += static_cast<std::int64_t>(take);
  return take;
}

std::int64_t ByteStream::seek(std::int64_t offset, Whence whence) {
  std::int64_t base = 0;
  if (whence == Whence::current) base = position_;
  if (whence == Whence::end) base = size();
  // Splitting by sign keeps the addition from overflowing: from base 5, offset -6 is refused, and
  // so is INT64_MAX, since 5 exceeds INT64_MAX - INT64_MAX = 0.
  if ((offset < 0 && base + offset < 0) || (offset > 0 && base > INT64_MAX - offset)) {
    throw std::invalid_argument("negative or unreachable stream position");
  }
  position_ = base + offset;
  return position_;
}

}  // namespace bramblet
