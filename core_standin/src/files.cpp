#include "core_standin/files.h"

namespace core_standin {

void install_file_services() {}

}  // namespace core_standin
