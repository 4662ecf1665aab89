#pragma once
// An in-memory stream of bytes that its holder owns: read and seek like a file, or take the
// bytes whole.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bramblet {

class ByteStream {
 public:
  enum class Whence { start, current, end };

  ByteStream() = default;
  explicit ByteStream(std::string bytes) : bytes_(std::move(bytes)) {}

  // Up to `count` bytes from the position, all that remain when `count` is negative.
  std::string read(std::int64_t count = -1);
  // Copies up to `count` bytes into `destination`; returns how many were copied.
  std::size_t read_into(char* destination, std::size_t count);

  // Moves the position; a position past the end is allowed (reads there give nothing), a
  // negative one throws std::invalid_argument. Returns the new position.
  std::int64_t seek(std::int64_t offset, Whence whence = Whence::start);
  std::int64_t tell() const { return position_; }

  std::int64_t size() const { return static_cast<std::int64_t>(bytes_.size()); }
  // Every byte, whatever the position.
  const std::string& getvalue() const { return bytes_; }
  std::string_view view() const { return bytes_; }

 private:
  std::string bytes_;
  std::int64_t position_ = 0;
};

}  // namespace bramblet
