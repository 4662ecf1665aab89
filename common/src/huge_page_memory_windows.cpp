#include <windows.h>

#include <cstdint>

#include "common/huge_page_memory.h"

namespace common {

// Windows gives large pages only to accounts holding a privilege that players' accounts lack;
// ordinary committed pages serve, reserved with a huge page to spare so that the start can be
// aligned as the contract promises.
char* map_huge_page_memory(std::size_t bytes) {
  const std::size_t padded = bytes + HUGE_PAGE_SIZE;
  for (int attempt = 0; attempt < 4; ++attempt) {
    void* probe = ::VirtualAlloc(nullptr, padded, MEM_RESERVE, PAGE_NOACCESS);
    if (probe == nullptr) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(probe);
    const std::uintptr_t aligned = (start + HUGE_PAGE_SIZE - 1) / HUGE_PAGE_SIZE * HUGE_PAGE_SIZE;
    ::VirtualFree(probe, 0, MEM_RELEASE);
    // A region cannot be given back in part: the aligned place is taken anew, which another
    // thread may have claimed meanwhile (then another try).
    void* data = ::VirtualAlloc(reinterpret_cast<void*>(aligned), bytes, MEM_RESERVE | MEM_COMMIT,
                                PAGE_READWRITE);
    if (data != nullptr) return static_cast<char*>(data);
  }
  return nullptr;
}

void unmap_huge_page_memory(char* data, std::size_t) {
  if (data != nullptr) ::VirtualFree(data, 0, MEM_RELEASE);
}

}  // namespace common
