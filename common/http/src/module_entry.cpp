/*
 * Builds the module table named "http", through which a run-time loader binds the client's GET and
 * download functions.
 */
#include "common/http_operations.h"
#include "common/module.h"

namespace {

const tarnwick::ModuleOperation operations[] = {
    tarnwick::operation<common::http_operations::http_get>(&common::http_get),
    tarnwick::operation<common::http_operations::http_download>(&common::http_download),
};

}  // namespace

TARNWICK_MODULE_ENTRY(http) { return tarnwick::ModuleTable{"http", operations}; }
