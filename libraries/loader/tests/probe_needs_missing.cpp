// A module whose library needs another library that is not there.
#include "common/module.h"

extern "C" int tarnwick_probe_dependency_value();

namespace {

int dependency_value() { return tarnwick_probe_dependency_value(); }

struct dependency_value_op : tarnwick::declared_operation<"dependency_value", int()> {};

const tarnwick::ModuleOperation operations[] = {
    tarnwick::operation<dependency_value_op>(&dependency_value),
};

}  // namespace

TARNWICK_MODULE_ENTRY(probe_needs_missing) {
  return tarnwick::ModuleTable{"probe_needs_missing", operations};
}
