#pragma once
// The bramblet module's table: what a caller binds by name, with its type (see common/module.h).
// The archive is a class, so callers bind a factory for it.

#include <cstdint>

#include "bramblet/archive.h"
#include "bramblet/read_buffered.h"
#include "common/module.h"

namespace bramblet::operations {

struct make_bramblet : tarnwick::declared_operation<"bramblet", BrambletFactory> {};

struct read_buffered
    : tarnwick::declared_operation<"read_buffered",
                                   ChunkReader(BinaryFile&, std::int64_t, std::int64_t)> {};

}  // namespace bramblet::operations
