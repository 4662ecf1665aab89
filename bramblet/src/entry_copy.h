#pragma once
// Moves up to `length` bytes from the position of one file to the position of another: in one
// piece up to the one-piece limit, in reused chunks above it, so memory stays bounded.

#include <cstdint>

#include "binary_file.h"

namespace bramblet {

// Returns the number of bytes copied, fewer than `length` only when `from` ends first.
std::int64_t copy_content(BinaryFile& from, BinaryFile& to, std::int64_t length);

}  // namespace bramblet
