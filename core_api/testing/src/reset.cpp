/*
 * Replaces all the globals at once with a newly constructed set.
 */
#include "core/testing/reset.h"

#include <memory>

#include "core/globals.h"

namespace core::testing {

void reset_globals() { core::install_globals(std::make_unique<core::Globals>()); }

}  // namespace core::testing
