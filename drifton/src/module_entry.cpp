// The module's table.
#include "common/module.h"
#include "drifton/msound.h"
#include "drifton/operations.h"

namespace {

const tarnwick::ModuleOperation operations[] = {
    tarnwick::operation<drifton::operations::createmsound>(&drifton::createmsound),
    tarnwick::operation<drifton::operations::updatemsound>(&drifton::updatemsound),
    tarnwick::operation<drifton::operations::destroymsound>(&drifton::destroymsound),
    tarnwick::operation<drifton::operations::destroy_all_msounds>(&drifton::destroy_all_msounds),
    tarnwick::operation<drifton::operations::msoundloop>(&drifton::msoundloop),
};

}  // namespace

// Loading changes nothing on the shared state: the core makes msounds.
TARNWICK_MODULE_ENTRY(drifton) { return tarnwick::ModuleTable{"drifton", operations}; }
