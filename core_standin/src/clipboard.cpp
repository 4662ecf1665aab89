/*
 * Puts copied text on the system clipboard through SDL, which takes a C string, so the text ends
 * at its first null character.
 */
#include "clipboard.h"

#include <SDL.h>

#include <memory>

#include "core/clipboard.h"

namespace core_standin {
namespace {

class SdlClipboard : public core::Clipboard {
 public:
  void clipboard_copy_text(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }
};

}  // namespace

void install_clipboard() { core::install_clipboard(std::make_shared<SdlClipboard>()); }

}  // namespace core_standin
