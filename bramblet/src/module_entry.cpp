// The module's table.
#include "bramblet/operations.h"
#include "common/module.h"
#include "read_buffered_operation.h"

namespace {

const tarnwick::ModuleOperation operations[] = {
    tarnwick::operation<bramblet::operations::make_bramblet>(&bramblet::make_bramblet),
    tarnwick::operation<bramblet::operations::read_buffered>(&bramblet::read_buffered),
};

}  // namespace

// Loading has no effects of its own.
TARNWICK_MODULE_ENTRY(bramblet) { return tarnwick::ModuleTable{"bramblet", operations}; }
