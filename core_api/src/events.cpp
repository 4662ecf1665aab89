/*
 * Answers questions about keys, swipes and taps by forwarding each one to the InputEvents service
 * in a single slot, which has to be installed before the first question.
 */
#include "core/events.h"

#include "core/service_slot.h"

namespace core {
namespace {

ServiceSlot<InputEvents>& slot() {
  static ServiceSlot<InputEvents> instance("input event service");
  return instance;
}

}  // namespace

void install_input_events(std::shared_ptr<InputEvents> events) {
  slot().install(std::move(events));
}

// Uses get() instead of require(), so it suits callers that want to look at the slot without
// demanding a service.
std::shared_ptr<InputEvents> input_events() { return slot().get(); }

void process_events() { slot().require()->process_events(); }
bool key_pressed(int key) { return slot().require()->key_pressed(key); }
bool key_down(int key) { return slot().require()->key_down(key); }
bool key_holding(int key) { return slot().require()->key_holding(key); }
// The four directions share is_swiped() and differ only in the Swipe value; form is passed on
// unchanged.
bool is_swiped_up(int form) { return slot().require()->is_swiped(Swipe::up, form); }
bool is_swiped_down(int form) { return slot().require()->is_swiped(Swipe::down, form); }
bool is_swiped_left(int form) { return slot().require()->is_swiped(Swipe::left, form); }
bool is_swiped_right(int form) { return slot().require()->is_swiped(Swipe::right, form); }
bool is_direct_double_tapped() { return slot().require()->is_direct_double_tapped(); }

}  // namespace core
