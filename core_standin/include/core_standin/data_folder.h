#pragma once
// The stand-in core's per-user data folder and folder operations.

#include <string>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace core_standin {

// Installs folder operations on the real file system.
void install_directory_service();

// The folder operations, and default_data_folder() as the per-user data folder.
void install_data_folder_services();

// The data folder the stand-in uses: $TARNWICK_DATA_DIR when set, else
// $XDG_DATA_HOME/tarnwick, else $HOME/.local/share/tarnwick.
std::string default_data_folder();

}  // namespace core_standin
TARNWICK_EXPORT_END
