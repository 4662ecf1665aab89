/*
 * Declares the operations as types that pair a name with a call signature; the module's entry
 * table ties them to the functions in source/source.h.
 */
#pragma once
// The source module's table: what the core binds by name, with its type (see
// common/module.h).

#include <cstdint>
#include <string>

#include "common/module.h"

namespace source::operations {

// A function type carries no default arguments, so a call through this signature passes all ten
// values, including the pause flag, id and volume that source/source.h lets a direct caller omit.
struct spawn_source
    : tarnwick::declared_operation<"spawn_source",
                                   void(double, double, double, double, double, double,
                                        const std::string&, bool, std::int64_t, double)> {};
struct destroy_source : tarnwick::declared_operation<"destroy_source", void(std::int64_t)> {};
struct destroy_all_sources : tarnwick::declared_operation<"destroy_all_sources", void()> {};
struct pause_all_sources : tarnwick::declared_operation<"pause_all_sources", void()> {};
struct resume_all_sources : tarnwick::declared_operation<"resume_all_sources", void()> {};
struct create_amb
    : tarnwick::declared_operation<"create_amb", void(double, double, double, double, double,
                                                      double, const std::string&, double)> {};
struct sourcecheckloop : tarnwick::declared_operation<"sourcecheckloop", void()> {};

}  // namespace source::operations
