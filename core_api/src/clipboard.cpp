/*
 * Forwards text to the installed Clipboard, held in one slot that is built on first use;
 * install_clipboard() has to come before clipboard_copy_text().
 */
#include "core/clipboard.h"

#include <utility>

namespace core {
namespace {

ServiceSlot<Clipboard>& slot() {
  static ServiceSlot<Clipboard> instance("clipboard");
  return instance;
}

}  // namespace

void install_clipboard(std::shared_ptr<Clipboard> clipboard) {
  slot().install(std::move(clipboard));
}
std::shared_ptr<Clipboard> clipboard() { return slot().get(); }
void clipboard_copy_text(const std::string& text) { slot().require()->clipboard_copy_text(text); }

}  // namespace core
