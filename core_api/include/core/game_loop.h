#pragma once
// The core's loop steps as operations. Main thread only. Each raises ServiceMissing when the core
// has not set it on the shared game state.

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace core {

void netloop(bool block);
void fallloop();
void fallingloop();
void mouse_update();

}  // namespace core
TARNWICK_EXPORT_END
