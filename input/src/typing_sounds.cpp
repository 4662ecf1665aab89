/*
 * Picks a sound file by kind of key and a random number, then plays it on the shared pool. The
 * number comes from an installed source when there is one, else from a generator seeded on first
 * use.
 */
#include "typing_sounds.h"

#include <random>
#include <string>
#include <utility>

#include "core/globals.h"
#include "core/sound.h"
#include "input/prompt.h"

namespace input {
namespace {

RandomSource& random_source() {
  static RandomSource source;
  return source;
}

// Both bounds are included, and an installed source has to keep to them as well: its answer goes
// into the file name unchecked.
int random_number(int low, int high) {
  if (const RandomSource& source = random_source()) return source(low, high);
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<int>(low, high)(engine);
}

}  // namespace

void set_random_source(RandomSource source) { random_source() = std::move(source); }

namespace detail {

void play_typing_sound(TypingSound sound) {
  const char* stem = "keytype";
  int highest = 10;
  switch (sound) {
    case TypingSound::character:
      break;
    case TypingSound::backspace:
      stem = "keybackspace";
      highest = 5;
      break;
    case TypingSound::enter:
      stem = "keyenter";
      highest = 5;
      break;
    case TypingSound::space:
      stem = "keyspace";
      highest = 5;
      break;
  }
  const std::shared_ptr<core::SoundPoolObject>& pool = core::globals().p;
  if (!pool) throw core::ServiceMissing("shared sound pool p");
  // For enter this gives "keyenter1.ogg" to "keyenter5.ogg".
  pool->play_stationary(stem + std::to_string(random_number(1, highest)) + ".ogg", false);
}

}  // namespace detail
}  // namespace input
