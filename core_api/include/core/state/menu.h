#pragma once
// Fields of the shared game state that the menus use: their music and its volume, the wrap
// setting for every menu, and the second copy of the master volume that steps with it.

#include <memory>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace core {

class SoundObject;

struct MenuState {
  // The menu music, shared by every menu; it plays on after a run until a menu fades it out.
  std::shared_ptr<SoundObject> mus;
  // The menu music volume, -50 to 0, saved with the preferences.
  double menumusvol = 0;
  // 1: every menu wraps; 0: none does; any other value leaves each menu its own setting.
  int menuwrap = -1;
  // A second copy of mastervolume that the volume keys step with it.
  double mastervolume2 = 1.0;
  // A second sound object of the core whose volume the music keys step as well, unsaved.
  std::shared_ptr<SoundObject> s;
};

}  // namespace core
TARNWICK_EXPORT_END
