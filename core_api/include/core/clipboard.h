#pragma once
// The system clipboard of the core's window module. Main thread.

#include <memory>
#include <string>

#include "common/export.h"
#include "core/service_slot.h"

TARNWICK_EXPORT_BEGIN
namespace core {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void clipboard_copy_text(const std::string& text) = 0;
};

// Installs the clipboard every later call goes to; an empty pointer uninstalls it.
void install_clipboard(std::shared_ptr<Clipboard> clipboard);
std::shared_ptr<Clipboard> clipboard();

// Puts the text on the clipboard; raises ServiceMissing without a service.
void clipboard_copy_text(const std::string& text);

}  // namespace core
TARNWICK_EXPORT_END
