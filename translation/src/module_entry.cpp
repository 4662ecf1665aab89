#include <mutex>

#include "common/module.h"
#include "translation/online.h"

namespace {

const tarnwick::ModuleOperation operations[] = {
    {"_create_fallback_client", tarnwick::operation(&translation::_create_fallback_client)},
};
const tarnwick::ModuleTable table{"translation", operations, std::size(operations)};

}  // namespace

TARNWICK_MODULE_ENTRY(translation) {
  static std::once_flag first_load;
  std::call_once(first_load, [] { translation::_create_fallback_client(); });
  return &table;
}
