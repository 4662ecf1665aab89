// Counts the bytes operator new holds, for the memory figures of the language-load benchmarks.
#include "translation_bench_memory.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// Bytes held by operator new, now and at most.
// Counted only while those run: shared counters would make the thread benchmarks measure
// them instead of what they are about.
namespace {
std::atomic<bool> counting{false};
std::atomic<std::size_t> held_bytes{0};
std::atomic<std::size_t> peak_bytes{0};

// Marks a block's recorded size as counted, so that freeing it later is counted back even
// when counting has stopped meanwhile, and a block made before it started is not.
constexpr std::size_t COUNTED = std::size_t{1} << 63;

void note_allocation(std::size_t size) {
  const std::size_t now = held_bytes.fetch_add(size, std::memory_order_relaxed) + size;
  std::size_t peak = peak_bytes.load(std::memory_order_relaxed);
  while (now > peak && !peak_bytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}
}  // namespace

void* operator new(std::size_t size) {
  // Room in front of the block for its size, kept at the maximal alignment.
  constexpr std::size_t header = alignof(std::max_align_t);
  void* block = std::malloc(size + header);
  if (block == nullptr) throw std::bad_alloc();
  const bool counted = counting.load(std::memory_order_relaxed);
  *static_cast<std::size_t*>(block) = counted ? size | COUNTED : size;
  if (counted) note_allocation(size);
  return static_cast<char*>(block) + header;
}
void operator delete(void* pointer) noexcept {
  if (pointer == nullptr) return;
  constexpr std::size_t header = alignof(std::max_align_t);
  void* block = static_cast<char*>(pointer) - header;
  const std::size_t recorded = *static_cast<std::size_t*>(block);
  if ((recorded & COUNTED) != 0) {
    held_bytes.fetch_sub(recorded & ~COUNTED, std::memory_order_relaxed);
  }
  std::free(block);
}
void operator delete(void* pointer, std::size_t) noexcept { operator delete(pointer); }

namespace translation_bench {

std::size_t start_counting() {
  counting = true;
  peak_bytes = held_bytes.load();
  return held_bytes.load();
}

std::size_t stop_counting() {
  counting = false;
  return peak_bytes.load();
}

}  // namespace translation_bench
