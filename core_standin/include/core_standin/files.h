#pragma once
// Stand-in file operations and language-file cipher of the game core.

namespace core_standin {

void install_file_services();

}  // namespace core_standin
