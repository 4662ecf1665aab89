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

// Walks a list of entries in file order: anything that hands out a `file` by position (the
// archive's view below, and the index behind it).
template <typename List>
class entry_iterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = file;
  using difference_type = std::ptrdiff_t;
  using pointer = void;
  using reference = file;

  entry_iterator(const List* list, std::size_t at) : list_(list), at_(at) {}
  file operator*() const { return (*list_)[at_]; }
  entry_iterator& operator++() {
    ++at_;
    return *this;
  }
  void operator++(int) { ++at_; }
  bool operator==(const entry_iterator& other) const { return at_ == other.at_; }

 private:
  const List* list_;
  std::size_t at_;
};

class TARNWICK_EXPORT EntryList {
 public:
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  file operator[](std::size_t i) const;
  file front() const { return (*this)[0]; }
  file back() const { return (*this)[size() - 1]; }

  using iterator = entry_iterator<EntryList>;
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, size()); }

 private:
  friend class bramblet;
  explicit EntryList(const EntryIndex* index) : index_(index) {}

  const EntryIndex* index_;
};

}  // namespace bramblet
