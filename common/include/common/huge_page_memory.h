#pragma once
// Memory for large tables taken straight from the system, aligned to a huge page so that the
// system may back it with huge pages (fewer translation misses on random access). It reads as
// zeros until written. Where huge pages are not offered, ordinary pages serve.

#include <cstddef>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace common {

inline constexpr std::size_t HUGE_PAGE_SIZE = std::size_t{2} << 20;

// `bytes` of zeroed memory aligned to HUGE_PAGE_SIZE; null when the system refuses.
char* map_huge_page_memory(std::size_t bytes);
// Gives back what map_huge_page_memory gave, with the same size.
void unmap_huge_page_memory(char* data, std::size_t bytes);

}  // namespace common
TARNWICK_EXPORT_END
