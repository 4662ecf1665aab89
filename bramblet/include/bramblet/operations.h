#pragma once
// The bramblet module's table: what a caller binds by name, with its type (see common/module.h).
// The archive is a class, so callers bind a factory for it.

#include "bramblet/archive.h"
#include "common/module.h"

namespace bramblet::operations {

struct make_bramblet : tarnwick::declared_operation<"bramblet", BrambletFactory> {};

}  // namespace bramblet::operations
