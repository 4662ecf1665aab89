// The positional half of the fake sound pool: live handles, scripted failures, and a failed
// test for every call with a handle that the pool does not hold.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/testing/fake_sound.h"

namespace core::testing {
namespace {

// Each number brings its own leading comma, so the result can follow a file name or handle
// directly: {1, 2} gives ", 1, 2".
std::string numbers(std::initializer_list<double> values) {
  std::string text;
  for (double value : values) {
    text += ", ";
    text += format_number(value);
  }
  return text;
}

std::string handle_text(PoolSound sound) { return std::to_string(sound); }

}  // namespace

// Common start of the calls that take an existing handle. The entry is logged first, so it is
// there even when the hook or the scripted failure throws.
void FakeSoundPool::enter(const char* operation, const std::string& entry) {
  log_->add(entry);
  if (hook_) hook_(operation);
  // erase() returns how many entries it removed, so a scripted failure is used up by the call that
  // it breaks and the next call succeeds.
  if (failing_.erase(operation) > 0) {
    throw std::runtime_error(std::string("scripted failure of ") + operation);
  }
}

// A bad handle marks the running test as failed but does not stop it. Callers get null and must
// skip any work on the sound.
FakeSoundPool::LiveSound* FakeSoundPool::expect_live(const char* operation, PoolSound sound) {
  auto found = live_.find(sound);
  if (found != live_.end()) return &found->second;
  // Destroyed handles are remembered so that the message can tell use after destruction from a
  // handle that was never given out.
  if (destroyed_.count(sound) > 0) {
    ADD_FAILURE() << operation << " of pool sound " << sound << " after it was destroyed";
  } else {
    ADD_FAILURE() << operation << " of pool sound " << sound << ", which " << name_
                  << " never handed out";
  }
  return nullptr;
}

// Shared end of both play calls: it picks the answer and logs it behind the call text, as in
// "p.play_3d(...) -> 3".
PoolSound FakeSoundPool::start(const std::string& file, std::string entry) {
  // Returns before a handle is taken, so the refused sound leaves no gap in the numbering and
  // nothing to destroy.
  if (answer_no_sound_) {
    log_->add(entry + " -> " + handle_text(NO_SOUND));
    return NO_SOUND;
  }
  const PoolSound made = next_handle_++;
  LiveSound& sound = live_[made];
  sound.file = file;
  // Without an object the sound is still live and can be moved, paused or destroyed, but handle()
  // answers null for it.
  if (!without_handle_) {
    // The sound is named after its pool and handle, such as p#3. It gets its own empty set of
    // refused files, so refuse_file() on the layer does not affect it.
    sound.object = std::make_shared<FakeSound>(log_, name_ + "#" + handle_text(made),
                                               std::make_shared<std::set<std::string>>());
  }
  log_->add(entry + " -> " + handle_text(made));
  return made;
}

PoolSound FakeSoundPool::play_3d(const std::string& file, double listener_x, double listener_y,
                                 double listener_z, double x, double y, double z, double theta,
                                 bool flag1, bool flag2, bool flag3) {
  // The call is logged with its answer, so the hook and a scripted failure come first.
  if (hook_) hook_("play_3d");
  const std::string entry =
      name_ + ".play_3d(" + file + numbers({listener_x, listener_y, listener_z, x, y, z, theta}) +
      ", " + format_flag(flag1) + ", " + format_flag(flag2) + ", " + format_flag(flag3) + ")";
  // A failed call is logged with " failed" in place of a handle, and no sound is made.
  if (failing_.erase("play_3d") > 0) {
    log_->add(entry + " failed");
    throw std::runtime_error("scripted failure of play_3d");
  }
  return start(file, entry);
}

// Follows the same steps as play_3d(). The numbers are logged in two runs because flag15 sits
// between them, which keeps the log in argument order.
PoolSound FakeSoundPool::play_extended_3d(const std::string& file, double listener_x,
                                          double listener_y, double listener_z, double x, double y,
                                          double z, double theta, double v9, double v10, double v11,
                                          double v12, double v13, double v14, bool flag15,
                                          double v16, double v17, double v18, double pitch,
                                          bool flag20, bool flag21) {
  if (hook_) hook_("play_extended_3d");
  const std::string entry =
      name_ + ".play_extended_3d(" + file +
      numbers({listener_x, listener_y, listener_z, x, y, z, theta, v9, v10, v11, v12, v13, v14}) +
      ", " + format_flag(flag15) + numbers({v16, v17, v18, pitch}) + ", " + format_flag(flag20) +
      ", " + format_flag(flag21) + ")";
  if (failing_.erase("play_extended_3d") > 0) {
    log_->add(entry + " failed");
    throw std::runtime_error("scripted failure of play_extended_3d");
  }
  return start(file, entry);
}

void FakeSoundPool::update_sound_3d(PoolSound sound, double x, double y, double z) {
  enter("update_sound_3d",
        name_ + ".update_sound_3d(" + handle_text(sound) + numbers({x, y, z}) + ")");
  // The new position is kept only in the log; the lookup is there to report a bad handle.
  expect_live("update_sound_3d", sound);
}

void FakeSoundPool::update_sound_range_3d(PoolSound sound, double range1, double range2,
                                          double range3, double range4, double range5,
                                          double range6, double theta) {
  enter("update_sound_range_3d",
        name_ + ".update_sound_range_3d(" + handle_text(sound) +
            numbers({range1, range2, range3, range4, range5, range6, theta}) + ")");
  expect_live("update_sound_range_3d", sound);
}

void FakeSoundPool::update_sound_start_values(PoolSound sound, double value1, double value2,
                                              double pitch) {
  enter("update_sound_start_values", name_ + ".update_sound_start_values(" + handle_text(sound) +
                                         numbers({value1, value2, pitch}) + ")");
  expect_live("update_sound_start_values", sound);
}

void FakeSoundPool::pause_sound(PoolSound sound) {
  enter("pause_sound", name_ + ".pause_sound(" + handle_text(sound) + ")");
  // The state changes only after enter() returns, so a scripted failure leaves the sound as it
  // was.
  if (LiveSound* live = expect_live("pause_sound", sound)) live->paused = true;
}

void FakeSoundPool::resume_sound(PoolSound sound) {
  enter("resume_sound", name_ + ".resume_sound(" + handle_text(sound) + ")");
  if (LiveSound* live = expect_live("resume_sound", sound)) live->paused = false;
}

void FakeSoundPool::destroy_sound(PoolSound sound) {
  enter("destroy_sound", name_ + ".destroy_sound(" + handle_text(sound) + ")");
  // Destroying NO_SOUND is allowed: it is logged and can be made to fail, but it is not reported
  // as a bad handle.
  if (sound == NO_SOUND) return;
  if (expect_live("destroy_sound", sound) == nullptr) return;
  // Moving the handle from live to destroyed makes a second destroy_sound() fail the test.
  live_.erase(sound);
  destroyed_.insert(sound);
}

// Null means either that the handle is not live or that its sound was made without an object. The
// pool's entry shares ownership of the object, so do not keep the raw pointer past
// destroy_sound().
SoundObject* FakeSoundPool::handle(PoolSound sound) {
  auto found = live_.find(sound);
  return found == live_.end() ? nullptr : found->second.object.get();
}

std::vector<PoolSound> FakeSoundPool::live_sounds() const {
  std::vector<PoolSound> handles;
  for (const auto& [sound, live] : live_) handles.push_back(sound);
  return handles;
}

// An unknown or destroyed handle simply reads as not paused; these queries neither log nor fail
// the test.
bool FakeSoundPool::is_paused(PoolSound sound) const {
  auto found = live_.find(sound);
  return found != live_.end() && found->second.paused;
}

std::string FakeSoundPool::file_of(PoolSound sound) const {
  auto found = live_.find(sound);
  return found == live_.end() ? std::string() : found->second.file;
}

// Same lookup as handle(), but typed as the fake, so a test can reach its scripting methods.
FakeSound* FakeSoundPool::fake_handle(PoolSound sound) {
  auto found = live_.find(sound);
  return found == live_.end() ? nullptr : found->second.object.get();
}

}  // namespace core::testing
