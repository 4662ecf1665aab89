#pragma once
// The entries of an archive opened for reading, in file order, as the archive hands them out:
// a view of its index. The view lives as long as the archive object and always shows the index
// the archive holds now (empty while it is not reading); a `file` taken from it views the index's
// names and is valid until the archive is closed or opened again.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "common/export.h"

namespace bramblet {

class EntryIndex;

// One indexed entry: its stored name, its content length and where its content begins.
struct file {
  file(std::string_view name, std::int64_t content_length, std::int64_t start_offset = 0)
      : name(name), content_length(content_length), start_offset(start_offset) {}

  std::string_view name;
  std::int64_t content_length;
  std::int64_t start_offset;
};

class TARNWICK_EXPORT EntryList {
 public:
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  file operator[](std::size_t i) const;
  file front() const { return (*this)[0]; }
  file back() const { return (*this)[size() - 1]; }

  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = file;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = file;

    iterator(const EntryList* list, std::size_t at) : list_(list), at_(at) {}
    file operator*() const { return (*list_)[at_]; }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    void operator++(int) { ++at_; }
    bool operator==(const iterator& other) const { return at_ == other.at_; }

   private:
    const EntryList* list_;
    std::size_t at_;
  };
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, size()); }

 private:
  friend class bramblet;
  explicit EntryList(const EntryIndex* index) : index_(index) {}

  const EntryIndex* index_;
};

}  // namespace bramblet
