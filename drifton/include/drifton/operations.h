#pragma once
// The drifton module's table: what the core binds by name, with its type (see
// common/module.h).

#include <string>

#include "common/module.h"

namespace drifton::operations {

struct createmsound
    : tarnwick::declared_operation<"createmsound",
                                   void(const std::string&, const std::string&, double, double,
                                        double, const std::string&, double)> {};
struct updatemsound : tarnwick::declared_operation<"updatemsound", void(const std::string&, double,
                                                                        double, double, double)> {};
struct destroymsound : tarnwick::declared_operation<"destroymsound", void(const std::string&)> {};
struct destroy_all_msounds : tarnwick::declared_operation<"destroy_all_msounds", void()> {};
struct msoundloop : tarnwick::declared_operation<"msoundloop", void()> {};

}  // namespace drifton::operations
