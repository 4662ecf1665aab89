// The module's table: the archive is a class, so callers bind a factory for it.
#include <iterator>

#include "bramblet/archive.h"
#include "common/module.h"

namespace {

using ReadBuffered = bramblet::ChunkReader(bramblet::BinaryFile&, std::int64_t, std::int64_t);

const tarnwick::ModuleOperation operations[] = {
    {"bramblet", tarnwick::operation<bramblet::BrambletFactory>(&bramblet::make_bramblet)},
    {"read_buffered", tarnwick::operation<ReadBuffered>(&bramblet::read_buffered)},
};
const tarnwick::ModuleTable table{"bramblet", operations, std::size(operations)};

}  // namespace

// Loading has no effects of its own.
TARNWICK_MODULE_ENTRY(bramblet) { return &table; }
