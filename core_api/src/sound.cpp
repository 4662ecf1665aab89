/*
 * Hands out sounds, pools and the listener from the one installed SoundLayer, which must be in the
 * slot before any of them is requested.
 */
#include "core/sound.h"

#include "core/service_slot.h"

namespace core {
namespace {

ServiceSlot<SoundLayer>& slot() {
  static ServiceSlot<SoundLayer> instance("sound layer");
  return instance;
}

}  // namespace

void install_sound_layer(std::shared_ptr<SoundLayer> layer) { slot().install(std::move(layer)); }

std::shared_ptr<SoundLayer> sound_layer() { return slot().get(); }

// sound() and Sound() reach two different layer methods with the same return type, so mixing them
// up still compiles.
std::shared_ptr<SoundObject> sound() { return slot().require()->sound(); }
std::shared_ptr<SoundObject> Sound() { return slot().require()->Sound(); }
std::shared_ptr<SoundPoolObject> SoundPool(int size) { return slot().require()->SoundPool(size); }
std::shared_ptr<Listener> listener() { return slot().require()->listener(); }

}  // namespace core
