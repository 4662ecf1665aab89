// A module with one first-loading effect, two operations and a constant, used to test the
// loader. Setting TARNWICK_PROBE_FAIL makes its first load throw, to show the entry reports it.
#include <cstdlib>
#include <stdexcept>

#include "common/module.h"
#include "probe_operations.h"

namespace {

int load_effects = 0;

int load_effect_count() { return load_effects; }
int twice(int value) { return value * 2; }
const double answer = 42.5;

const tarnwick::ModuleOperation operations[] = {
    tarnwick::operation<probe::operations::load_effect_count>(&load_effect_count),
    tarnwick::operation<probe::operations::twice>(&twice),
    tarnwick::constant<probe::operations::answer>(&answer),
};

}  // namespace

TARNWICK_MODULE_ENTRY(probe) {
  if (std::getenv("TARNWICK_PROBE_FAIL") != nullptr) {
    throw std::runtime_error("probe refused to load");
  }
  ++load_effects;
  return tarnwick::ModuleTable{"probe", operations};
}
