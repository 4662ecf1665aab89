#include <sys/mman.h>

#include <cstdint>

#include "common/huge_page_memory.h"

namespace common {

char* map_huge_page_memory(std::size_t bytes) {
  // Mapped with a huge page to spare, then trimmed to an aligned start.
  const std::size_t padded = bytes + HUGE_PAGE_SIZE;
  void* raw = ::mmap(nullptr, padded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + HUGE_PAGE_SIZE - 1) / HUGE_PAGE_SIZE * HUGE_PAGE_SIZE;
  if (aligned > start) ::munmap(raw, aligned - start);
  const std::uintptr_t tail = aligned + bytes;
  const std::uintptr_t end = start + padded;
  if (end > tail) ::munmap(reinterpret_cast<void*>(tail), end - tail);
  // Only advice: where huge pages are not offered, ordinary pages serve.
  ::madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
  return reinterpret_cast<char*>(aligned);
}

void unmap_huge_page_memory(char* data, std::size_t bytes) {
  if (data != nullptr) ::munmap(data, bytes);
}

}  // namespace common
