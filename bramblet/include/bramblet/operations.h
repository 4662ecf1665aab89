#pragma once
// The bramblet module's table: what a caller binds by name, with its type (see common/module.h).
// The archive is a class, so callers bind a factory for it.

#include <cstdint>

#include "bramblet/archive.h"
#include "bramblet/read_buffered.h"

namespace bramblet::operations {

struct make_bramblet {
  static constexpr const char* name = "bramblet";
  using type = BrambletFactory;
};

struct read_buffered {
  static constexpr const char* name = "read_buffered";
  using type = ChunkReader(BinaryFile&, std::int64_t, std::int64_t);
};

}  // namespace bramblet::operations
