#pragma once
// Fields of the shared game state through which the text prompt answers its caller.

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace core {

struct PromptState {
  // False when a prompt opens, true when it was accepted with Ctrl+Enter.
  bool should_translate = false;
};

}  // namespace core
TARNWICK_EXPORT_END
