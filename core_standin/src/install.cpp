#include <memory>

#include "core/globals.h"
#include "core_standin/files.h"
#include "core_standin/standin.h"

namespace core_standin {

void install() {
  core::install_globals(std::make_unique<core::Globals>());
  install_file_services();
}

}  // namespace core_standin
