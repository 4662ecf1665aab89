// Counts every heap allocation of the process, so a menu benchmark can report allocations per
// pass.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace corvane_bench {

std::atomic<std::int64_t> allocations{0};

}  // namespace corvane_bench

void* operator new(std::size_t size) {
  corvane_bench::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
