// Counts every heap allocation of the process, so a benchmark can report allocations per pass.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "source_bench_fakes.h"

namespace {

std::atomic<std::int64_t> counted{0};

}  // namespace

std::int64_t positional_bench::allocations() { return counted.load(std::memory_order_relaxed); }

void* operator new(std::size_t size) {
  counted.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
