#include "entry_index.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <random>

#include "common/absorb.h"
#include "common/huge_page_memory.h"

namespace bramblet {

namespace {

// Every entry takes at least its 16-byte record in the file.
constexpr std::int64_t SMALLEST_ENTRY = 16;

std::uint64_t load64(const char* p) {
  std::uint64_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// The high and low halves of the full product, folded: every input bit reaches every output bit.
std::uint64_t fold_multiply(std::uint64_t a, std::uint64_t b) {
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

constexpr std::uint64_t ODD_1 = 0xa0761d6478bd642full;
constexpr std::uint64_t ODD_2 = 0xe7037ed1a0b428dbull;
constexpr std::uint64_t ODD_3 = 0x8ebc6af09c88c6e3ull;

std::uint64_t hash_name(std::string_view name, std::uint64_t seed) {
  const char* p = name.data();
  std::size_t left = name.size();
  std::uint64_t h = seed ^ fold_multiply(name.size() ^ ODD_1, seed ^ ODD_2);
  while (left > 16) {
    h = fold_multiply(load64(p) ^ ODD_1, load64(p + 8) ^ h);
    p += 16;
    left -= 16;
  }
  // The last 1..16 bytes, read as two words that overlap when fewer than 16 remain.
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  if (left >= 8) {
    a = load64(p);
    b = load64(p + left - 8);
  } else if (left > 0) {
    std::memcpy(&a, p, left);
  }
  return fold_multiply(a ^ ODD_2 ^ h, fold_multiply(b ^ ODD_3, h ^ ODD_1));
}

// A seed drawn once per process, so that nobody can craft an archive whose names all land on one
// probe chain and turn opening it into quadratic work.
std::uint64_t process_seed() {
  static const std::uint64_t seed = [] {
    std::uint64_t value =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // Without an entropy source the clock alone still differs from run to run.
    common::absorb<std::exception>([&value] {
      std::random_device device;
      value ^= (static_cast<std::uint64_t>(device()) << 32) ^ device();
    });
    return value;
  }();
  return seed;
}

}  // namespace

namespace detail {

constexpr std::size_t HUGE_PAGE = common::HUGE_PAGE_SIZE;

void LargeBuffer::grow(std::size_t bytes, std::size_t keep, bool zeroed) {
  if (bytes <= capacity_) {
    if (zeroed && bytes > keep) std::memset(data_ + keep, 0, bytes - keep);
    return;
  }
  char* fresh;
  std::size_t capacity = bytes;
  bool mapped = false;
  if (bytes >= HUGE_PAGE) {
    capacity = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    fresh = common::map_huge_page_memory(capacity);
    mapped = true;
  } else {
    fresh = static_cast<char*>(zeroed ? std::calloc(1, bytes) : std::malloc(bytes));
  }
  if (fresh == nullptr) throw std::bad_alloc();
  if (keep > 0) std::memcpy(fresh, data_, keep);
  reset();
  data_ = fresh;
  capacity_ = capacity;
  mapped_ = mapped;
}

void LargeBuffer::reset() {
  if (mapped_) {
    common::unmap_huge_page_memory(data_, capacity_);
  } else {
    std::free(data_);
  }
  data_ = nullptr;
  capacity_ = 0;
  mapped_ = false;
}

}  // namespace detail

EntryIndex::EntryIndex() : seed_(process_seed()) {}

file EntryIndex::operator[](std::size_t i) const {
  const Entry& entry = entries()[i];
  return file(name_of(entry), entry.content_length, entry.start_offset);
}

std::optional<file> EntryIndex::first_named(std::string_view name) const {
  if (!lookup_built_) return std::nullopt;
  const std::uint64_t hash = hash_name(name, seed_);
  const auto tag = static_cast<std::uint32_t>(hash >> 32);
  for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
    const Slot slot = slots()[at];
    if (slot.entry == 0) return std::nullopt;
    if (slot.tag == tag && name_of(entries()[slot.entry - 1]) == name)
      return (*this)[slot.entry - 1];
  }
}

void EntryIndex::clear(std::int64_t file_size) {
  bound_ = std::max<std::int64_t>(file_size, 0);
  names_size_ = 0;
  size_ = 0;
  mask_ = 0;
  lookup_built_ = false;
}

void EntryIndex::release() {
  clear();
  names_.reset();
  entries_.reset();
  slots_.reset();
}

void EntryIndex::reserve_entries(std::int64_t entries) {
  const auto wanted =
      static_cast<std::size_t>(std::clamp<std::int64_t>(entries, 0, bound_ / SMALLEST_ENTRY));
  entries_.grow((size_ + wanted) * sizeof(Entry), size_ * sizeof(Entry));
  // A first guess for the names, which are usually short; they grow beyond it as needed.
  const auto names = static_cast<std::size_t>(std::min<std::int64_t>(wanted * 32, bound_));
  names_.grow(names_size_ + names, names_size_);
}

char* EntryIndex::name_space(std::size_t length) {
  const std::size_t needed = names_size_ + length;
  if (needed > names_.capacity()) {
    // Doubling, but never past the file's size: all names together are part of the file.
    std::size_t capacity = std::max<std::size_t>({needed, names_.capacity() * 2, 4096});
    capacity = std::min(capacity, std::max(needed, static_cast<std::size_t>(bound_)));
    names_.grow(capacity, names_size_);
  }
  return names_.data() + names_size_;
}

void EntryIndex::add(std::size_t name_length, std::int64_t content_length,
                     std::int64_t start_offset) {
  if ((size_ + 1) * sizeof(Entry) > entries_.capacity()) {
    const std::size_t most = static_cast<std::size_t>(bound_ / SMALLEST_ENTRY) + 1;
    const std::size_t count =
        std::min(std::max<std::size_t>(size_ * 2, 64), std::max(most, size_ + 1));
    entries_.grow(count * sizeof(Entry), size_ * sizeof(Entry));
  }
  reinterpret_cast<Entry*>(entries_.data())[size_] =
      Entry{start_offset, names_size_, static_cast<std::uint32_t>(name_length),
            static_cast<std::int32_t>(content_length)};
  ++size_;
  names_size_ += name_length;
}

void EntryIndex::build_lookup() {
  std::size_t capacity = 16;
  while (capacity < size_ * 2) capacity *= 2;
  slots_.grow(capacity * sizeof(Slot), 0, /*zeroed=*/true);
  mask_ = capacity - 1;
  Slot* const table = reinterpret_cast<Slot*>(slots_.data());
  // Slots are touched in no order. Hashing a few entries ahead and fetching their slots early
  // keeps a large table from waiting on memory at every step.
  constexpr std::size_t ahead_count = 64;
  std::uint64_t ahead[ahead_count];
  const auto hash_of = [&](std::size_t i) { return hash_name(name_of(entries()[i]), seed_); };
  for (std::size_t i = 0; i < std::min(ahead_count, size_); ++i) ahead[i] = hash_of(i);
  for (std::size_t i = 0; i < size_; ++i) {
    const std::uint64_t hash = ahead[i % ahead_count];
    if (i + ahead_count < size_) {
      const std::uint64_t later = hash_of(i + ahead_count);
      ahead[i % ahead_count] = later;
      __builtin_prefetch(&table[later & mask_], 1);
    }
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    const std::string_view name = name_of(entries()[i]);
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
      Slot& slot = table[at];
      if (slot.entry == 0) {
        slot = {tag, static_cast<std::uint32_t>(i + 1)};
        break;
      }
      // A repeated name keeps the slot of its first entry.
      if (slot.tag == tag && name_of(entries()[slot.entry - 1]) == name) break;
    }
  }
  lookup_built_ = true;
}

}  // namespace bramblet
