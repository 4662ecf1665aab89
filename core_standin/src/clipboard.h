#pragma once

namespace core_standin {

// The clipboard of the window layer.
void install_clipboard();

}  // namespace core_standin
