/*
 * Keeps the process's one prompt platform in a function-local slot, filled by an install or by the
 * first use.
 */
#include "input/platform.h"

#include <wx/window.h>

#include <utility>

namespace input {
namespace {

std::shared_ptr<PromptPlatform>& platform_slot() {
  static std::shared_ptr<PromptPlatform> slot;
  return slot;
}

}  // namespace

// Main thread only, like every caller of the seam.
void install_prompt_platform(std::shared_ptr<PromptPlatform> platform) {
  platform_slot() = std::move(platform);
}

// Installing null empties the slot, so the next call here makes a native platform again.
PromptPlatform& prompt_platform() {
  std::shared_ptr<PromptPlatform>& slot = platform_slot();
  if (!slot) slot = make_native_prompt_platform();
  return *slot;
}

NativeHandle toolkit_handle(wxWindow& window) {
  return reinterpret_cast<NativeHandle>(window.GetHandle());
}

}  // namespace input
