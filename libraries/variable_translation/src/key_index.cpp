/*
 * Provides the parts behind a string-to-id lookup that ignores ASCII case: a seeded hash, matching
 * comparisons, an open-addressing slot table and an arena for copied text. Keys that are equal
 * after folding must hash alike, so the hash and both comparisons go through the same fold_word
 * and load_word. The table keeps ids with their hash tags, so it can grow without reading any key
 * again.
 */
#include "variable_translation/key_index.h"

#include <bit>
#include <cstring>
#include <random>

namespace variable_translation {
namespace detail {

namespace {

constexpr std::uint64_t ONES = 0x0101010101010101ULL;
constexpr std::uint64_t HIGH_BITS = 0x8080808080808080ULL;

// Eight bytes at once: every byte 'A'..'Z' gets its 0x20 bit; other bytes, non-ASCII ones
// included, stay as they are.
std::uint64_t fold_word(std::uint64_t word) {
  // With every top bit cleared, the sums below reach at most 0x7F + 0x3F = 0xBE, so no byte
  // carries into its neighbour.
  const std::uint64_t low7 = word & ~HIGH_BITS;
  const std::uint64_t at_least_a = low7 + (0x80 - 'A') * ONES;
  const std::uint64_t past_z = low7 + (0x80 - 'Z' - 1) * ONES;
  // 'A' gives 0x41 + 0x3F = 0x80 and sets the top bit; '[' also sets it in past_z (0x5B + 0x25 =
  // 0x80) and drops out. ~word removes non-ASCII bytes.
  const std::uint64_t capitals = at_least_a & ~past_z & ~word & HIGH_BITS;
  return word | (capitals >> 2);
}

// `size` must not exceed 8. The bytes beyond it stay zero, so a short tail folds and compares like
// a full word.
std::uint64_t load_word(const char* bytes, std::size_t size) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, size);
  return word;
}

// Drawn once per process, so hashes must not be stored or compared between runs.
std::uint64_t process_seed() {
  static const std::uint64_t seed = [] {
    std::random_device device;
    return (std::uint64_t{device()} << 32) ^ device();
  }();
  return seed;
}

}  // namespace

std::uint64_t folded_hash(std::string_view text) {
  constexpr std::uint64_t MULTIPLIER = 0x9E3779B97F4A7C15ULL;
  // The length is mixed in because zero padding makes the tails "a" and "a\0" load as the same
  // word.
  std::uint64_t hash = process_seed() ^ (text.size() * MULTIPLIER);
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    hash = (hash ^ fold_word(load_word(text.data() + i, 8))) * MULTIPLIER;
    hash ^= hash >> 29;
  }
  if (i < text.size()) {
    hash = (hash ^ fold_word(load_word(text.data() + i, text.size() - i))) * MULTIPLIER;
  }
  // The table takes its slot from the upper half: mix the lower bits into it.
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDULL;
  hash ^= hash >> 33;
  hash *= 0xC4CEB9FE1A85EC53ULL;
  hash ^= hash >> 33;
  return hash;
}

// `lowered` is compared as it stands: an ASCII capital in it can never match.
bool equals_folded(std::string_view text, std::string_view lowered) {
  if (text.size() != lowered.size()) return false;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    if (fold_word(load_word(text.data() + i, 8)) != load_word(lowered.data() + i, 8)) {
      return false;
    }
  }
  const std::size_t rest = text.size() - i;
  return rest == 0 ||
         fold_word(load_word(text.data() + i, rest)) == load_word(lowered.data() + i, rest);
}

bool equal_when_folded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  std::size_t i = 0;
  for (; i + 8 <= a.size(); i += 8) {
    if (fold_word(load_word(a.data() + i, 8)) != fold_word(load_word(b.data() + i, 8))) {
      return false;
    }
  }
  const std::size_t rest = a.size() - i;
  return rest == 0 ||
         fold_word(load_word(a.data() + i, rest)) == fold_word(load_word(b.data() + i, rest));
}

// Keeps the table at most 70% full: 11 ids fit in 16 slots (110 <= 112), 12 ids need 32. It never
// shrinks.
void IdTable::reserve(std::size_t expected_ids) {
  std::size_t wanted = 16;
  while (expected_ids * 10 > wanted * 7) wanted *= 2;
  if (wanted > slots_.size()) rehash(wanted);
}

void IdTable::grow() { rehash(slots_.empty() ? 16 : slots_.size() * 2); }

// `slot_count` must be a power of two for the mask to work, and larger than the number of ids, or
// the probe for an empty slot would not end.
void IdTable::rehash(std::size_t slot_count) {
  std::vector<Slot> bigger(slot_count);
  const std::size_t mask = slot_count - 1;
  for (const Slot& slot : slots_) {
    if (slot.id == EMPTY) continue;
    std::size_t at = slot.tag & mask;
    while (bigger[at].id != EMPTY) at = (at + 1) & mask;
    bigger[at] = slot;
  }
  slots_ = std::move(bigger);
  mask_ = mask;
}

std::string_view TextArena::copy(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() > BLOCK_SIZE / 4) {
    // A large text gets a block of its own, so the current block's free room is not lost.
    blocks_.push_back(std::unique_ptr<char[]>(new char[text.size()]));
    std::memcpy(blocks_.back().get(), text.data(), text.size());
    return {blocks_.back().get(), text.size()};
  }
  if (text.size() > free_size_) {
    blocks_.push_back(std::unique_ptr<char[]>(new char[BLOCK_SIZE]));
    free_ = blocks_.back().get();
    free_size_ = BLOCK_SIZE;
  }
  std::memcpy(free_, text.data(), text.size());
  // Later copies leave this view valid: when blocks_ grows it moves the pointers, not the
  // characters.
  const std::string_view copied(free_, text.size());
  free_ += text.size();
  free_size_ -= text.size();
  return copied;
}

}  // namespace detail
}  // namespace variable_translation
