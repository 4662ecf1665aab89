#pragma once
// Copies large files without holding them in memory: a lazy sequence of chunks read from an
// open file, one chunk buffer reused throughout.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>

#include "binary_file.h"

namespace bramblet {

class ChunkReader {
 public:
  // `buffsize` must be positive; `until` > 0 limits the sequence to that many bytes from the
  // position `file` has when the first chunk is asked for.
  ChunkReader(BinaryFile& file, std::int64_t buffsize, std::int64_t until);
  ChunkReader(ChunkReader&&) noexcept = default;
  ChunkReader& operator=(ChunkReader&&) noexcept = default;

  // The next non-empty chunk, valid until the following call; nothing once the sequence ended.
  // The file must not be moved between calls.
  std::optional<std::string_view> next();

  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::string_view*;
    using reference = const std::string_view&;

    iterator() = default;
    explicit iterator(ChunkReader* reader) : reader_(reader) { ++*this; }
    reference operator*() const { return chunk_; }
    pointer operator->() const { return &chunk_; }
    iterator& operator++();
    void operator++(int) { ++*this; }
    bool operator==(const iterator& other) const { return reader_ == other.reader_; }

   private:
    ChunkReader* reader_ = nullptr;
    std::string_view chunk_;
  };

  iterator begin() { return iterator(this); }
  iterator end() { return iterator(); }

 private:
  BinaryFile* file_;
  std::int64_t buffsize_;
  std::int64_t until_;
  std::int64_t start_ = 0;
  bool started_ = false;
  bool finished_ = false;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
};

ChunkReader read_buffered(BinaryFile& f, std::int64_t buffsize, std::int64_t until = 0);

}  // namespace bramblet
