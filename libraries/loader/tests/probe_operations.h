#pragma once
// The probe module's table as its callers declare it, and two deliberately wrong declarations.

#include "common/module.h"

namespace probe::operations {

struct load_effect_count : tarnwick::declared_operation<"load_effect_count", int()> {};
struct twice : tarnwick::declared_operation<"twice", int(int)> {};
struct answer : tarnwick::declared_operation<"answer", double> {};

// Same names, other types: binding these must fail.
struct twice_as_long : tarnwick::declared_operation<"twice", long(long)> {};
struct answer_as_int : tarnwick::declared_operation<"answer", int> {};
struct get_rules : tarnwick::declared_operation<"get_rules", void()> {};

}  // namespace probe::operations
