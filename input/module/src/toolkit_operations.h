#pragma once
// The table of the prompt's own library (input_toolkit), which the input module loads on the first
// call that needs the toolkit: the module's operations (input/operations.h), answered here, and
// the module's hand at process end.

#include "common/module.h"

namespace input::toolkit_operations {

// Stops the caption thread and gives back a toolkit application this library started. The input
// module's exit hook calls it once the library is loaded.
struct end_toolkit : tarnwick::declared_operation<"end_toolkit", void()> {};

}  // namespace input::toolkit_operations
