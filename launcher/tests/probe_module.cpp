// A module with one first-loading effect and two operations, used to test the loader.
#include <mutex>

#include "common/module.h"

namespace {

int load_effects = 0;

int load_effect_count() { return load_effects; }
int twice(int value) { return value * 2; }

const tarnwick::ModuleOperation operations[] = {
    {"load_effect_count", tarnwick::operation(&load_effect_count)},
    {"twice", tarnwick::operation(&twice)},
};
const tarnwick::ModuleTable table{"probe", operations, std::size(operations)};

}  // namespace

TARNWICK_MODULE_ENTRY(probe) {
  static std::once_flag first_load;
  std::call_once(first_load, [] { ++load_effects; });
  return &table;
}
