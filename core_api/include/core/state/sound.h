#pragma once
// Fields of the shared game state that the sound layer and its volume and muting use.

#include <memory>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace core {

class SoundPoolObject;

struct SoundState {
  // The game's shared sound pool.
  std::shared_ptr<SoundPoolObject> p;
  // Master volume, the listener's gain; stepped by 0.1 without rounding.
  double mastervolume = 1.0;
  // True while the listener is muted because the game window lost the focus.
  bool muted = false;
  // 1: mute the game while its window is not active.
  int awindow = 0;
};

}  // namespace core
TARNWICK_EXPORT_END
