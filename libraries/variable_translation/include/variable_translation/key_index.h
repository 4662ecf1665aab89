#pragma once
// Building blocks for indexing a large language text without a heap string per line: a hash of
// text with ASCII capitals read as small letters, an open-addressing table of 32-bit ids that
// keeps no keys of its own, and an arena that copies the few texts that cannot stay views of
// the language text (lower-cased non-ASCII keys, unescaped fields).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace variable_translation {
namespace detail {

// The same for a text and for its ASCII lower-casing. Seeded once per process, so a crafted
// file cannot aim its keys at one probe chain.
std::uint64_t folded_hash(std::string_view text);

// True when `text` with its ASCII capitals read as small letters is exactly `lowered`. A key
// that is ASCII as written can so be looked up by its lower-cased form without a copy.
bool equals_folded(std::string_view text, std::string_view lowered);
// True when both texts with their ASCII capitals read as small letters are the same.
bool equal_when_folded(std::string_view a, std::string_view b);

inline bool is_ascii(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

// Ids by hash. The table keeps no keys: a lookup gives the hash of the key sought and a test
// of an id against it. Slots hold the upper half of the hash, so the table grows without
// asking for keys again.
class IdTable {
 public:
  IdTable() = default;
  explicit IdTable(std::size_t expected_ids) { reserve(expected_ids); }

  void reserve(std::size_t expected_ids);
  std::size_t size() const { return count_; }

  // The id inserted first among those with this hash that `matches` accepts, or nothing.
  template <class Matches>
  std::optional<std::uint32_t> find(std::uint64_t hash, Matches&& matches) const {
    if (slots_.empty()) return std::nullopt;
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t at = tag & mask_;; at = (at + 1) & mask_) {
      const Slot& slot = slots_[at];
      if (slot.id == EMPTY) return std::nullopt;
      if (slot.tag == tag && matches(slot.id)) return slot.id;
    }
  }

  // Starts loading the slot where a lookup of this hash begins. A large table's slots are seldom
  // in cache: a caller that knows its next hashes a few steps ahead hides that wait.
  void prefetch(std::uint64_t hash) const {
    if (!slots_.empty())
      __builtin_prefetch(&slots_[static_cast<std::uint32_t>(hash >> 32) & mask_]);
  }

  // Adds an id whose key is known to be absent.
  void insert_new(std::uint64_t hash, std::uint32_t id) {
    insert_unique(hash, id, [](std::uint32_t) { return false; });
  }

  // Adds the id unless `matches` accepts one already there; gives that one back if so.
  template <class Matches>
  std::optional<std::uint32_t> insert_unique(std::uint64_t hash, std::uint32_t id,
                                             Matches&& matches) {
    if ((count_ + 1) * 10 > slots_.size() * 7) grow();
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t at = tag & mask_;; at = (at + 1) & mask_) {
      Slot& slot = slots_[at];
      if (slot.id == EMPTY) {
        slot = {tag, id};
        ++count_;
        return std::nullopt;
      }
      if (slot.tag == tag && matches(slot.id)) return slot.id;
    }
  }

 private:
  static constexpr std::uint32_t EMPTY = UINT32_MAX;
  struct Slot {
    std::uint32_t tag = 0;
    std::uint32_t id = EMPTY;
  };

  void grow();
  void rehash(std::size_t slot_count);

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

// Items held back a few steps, in order, so that what each one needs from memory can be
// prefetched while the next ones are read: an item is settled once `N` newer ones wait.
template <class T, std::size_t N>
class DelayLine {
 public:
  template <class Settle>
  void push(T item, Settle&& settle) {
    T& slot = items_[(first_ + count_) % N];
    if (count_ == N) {
      settle(slot);
      first_ = (first_ + 1) % N;
    } else {
      ++count_;
    }
    slot = std::move(item);
  }

  template <class Settle>
  void drain(Settle&& settle) {
    for (; count_ > 0; --count_, first_ = (first_ + 1) % N) settle(items_[first_]);
  }

 private:
  std::array<T, N> items_{};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
};

// Copies of texts at addresses that never move, in blocks; freed all at once.
class TextArena {
 public:
  TextArena() = default;
  TextArena(TextArena&& other) noexcept { *this = std::move(other); }
  TextArena& operator=(TextArena&& other) noexcept {
    blocks_ = std::move(other.blocks_);
    free_ = std::exchange(other.free_, nullptr);
    free_size_ = std::exchange(other.free_size_, 0);
    return *this;
  }
  TextArena(const TextArena&) = delete;
  TextArena& operator=(const TextArena&) = delete;

  std::string_view copy(std::string_view text);

 private:
  static constexpr std::size_t BLOCK_SIZE = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;
  std::size_t free_size_ = 0;
};

}  // namespace detail
}  // namespace variable_translation
TARNWICK_EXPORT_END
