#pragma once
// The index of an opened archive: its entries in file order, and a lookup by name that finds the
// first entry of that name. Names sit back to back in one buffer, entries in one list and the
// lookup in one open-addressing table, so building the index costs a handful of allocations
// however many entries there are, and each of them stays within a bound set by the file's size.
//
// A `file` handed out views the index's name buffer: it is valid until the index is cleared or
// built anew (for an archive: until it is closed or opened again).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "bramblet/entry_list.h"

namespace bramblet {

namespace detail {

// Raw memory for the index's large arrays. Blocks of a huge page (2 MiB) and more are mapped
// directly and offered to the system for huge pages: a large archive's index would otherwise
// spend most of its building time faulting in and zeroing fresh 4 KiB pages.
class LargeBuffer {
 public:
  LargeBuffer() = default;
  LargeBuffer(const LargeBuffer&) = delete;
  LargeBuffer& operator=(const LargeBuffer&) = delete;
  ~LargeBuffer() { reset(); }

  char* data() const { return data_; }
  std::size_t capacity() const { return capacity_; }
  // Makes room for at least `bytes`, keeping the first `keep` bytes and, when `zeroed`, with
  // every later byte zero; throws std::bad_alloc.
  void grow(std::size_t bytes, std::size_t keep, bool zeroed = false);
  void reset();

 private:
  char* data_ = nullptr;
  std::size_t capacity_ = 0;
  bool mapped_ = false;
};

}  // namespace detail

class EntryIndex {
 public:
  EntryIndex();

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  file operator[](std::size_t i) const;
  file front() const { return (*this)[0]; }
  file back() const { return (*this)[size() - 1]; }

  // The first entry of that name, compared byte for byte; nothing when no entry has it.
  std::optional<file> first_named(std::string_view name) const;

  using iterator = entry_iterator<EntryIndex>;
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, size()); }

  // Building, for the archive reader. `clear` empties the index and sets the bound that its
  // buffers stay within: the size of the file the entries come from. The memory it holds is kept
  // for the next build, so an archive opened again does not fault fresh pages in; `release`
  // returns it.
  void clear(std::int64_t file_size = 0);
  void release();
  // Room for `entries` more entries, never more than the file's size can hold.
  void reserve_entries(std::int64_t entries);
  // Space at the end of the name buffer for a name of up to `length` bytes, to be filled and
  // then committed by `add`.
  char* name_space(std::size_t length);
  // Appends an entry whose name is the first `name_length` bytes of the last name_space.
  void add(std::size_t name_length, std::int64_t content_length, std::int64_t start_offset);
  // Makes the entries added so far findable by name; lookups before it find nothing.
  void build_lookup();

 private:
  struct Entry {
    std::int64_t start_offset;
    std::uint64_t name_offset;
    std::uint32_t name_length;
    std::int32_t content_length;
  };
  struct Slot {
    std::uint32_t tag;    // the high half of the name's hash
    std::uint32_t entry;  // entry number + 1; 0 marks an empty slot
  };

  const Entry* entries() const { return reinterpret_cast<const Entry*>(entries_.data()); }
  const Slot* slots() const { return reinterpret_cast<const Slot*>(slots_.data()); }
  std::string_view name_of(const Entry& entry) const {
    return {names_.data() + entry.name_offset, entry.name_length};
  }

  std::int64_t bound_ = 0;
  std::uint64_t seed_;
  detail::LargeBuffer names_;
  std::size_t names_size_ = 0;
  detail::LargeBuffer entries_;
  std::size_t size_ = 0;
  detail::LargeBuffer slots_;
  std::size_t mask_ = 0;
  bool lookup_built_ = false;
};

}  // namespace bramblet
