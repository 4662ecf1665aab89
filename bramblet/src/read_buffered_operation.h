#pragma once
// The chunk reader's entry in the module's table, beside the archive factory. Its types stay
// inside the module, so only the module's own code binds it.

#include <cstdint>

#include "binary_file.h"
#include "common/module.h"
#include "read_buffered.h"

namespace bramblet::operations {

struct read_buffered
    : tarnwick::declared_operation<"read_buffered",
                                   ChunkReader(BinaryFile&, std::int64_t, std::int64_t)> {};

}  // namespace bramblet::operations
