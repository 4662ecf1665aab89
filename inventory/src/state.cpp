/*
 * Turns signed focus positions into in-range indexes, and issues randomly numbered category sounds
 * and commands for the inventory's operations.
 */
#include "state.h"

#include <random>

#include "core/network.h"
#include "core/sound.h"

namespace inventory::detail {

std::optional<std::size_t> index_from_either_end(std::int64_t position, std::size_t size) {
  const auto count = static_cast<std::int64_t>(size);
  if (position >= 0 && position < count) return static_cast<std::size_t>(position);
  // With three items -1 gives 2 and -3 gives 0, while -4 gives nothing.
  if (position < 0 && position >= -count) return static_cast<std::size_t>(count + position);
  return std::nullopt;
}

std::size_t clamp_position(std::int64_t position, std::size_t size) {
  if (position < 0) return 0;
  // Negatives are gone by now, so the cast keeps the value. A size of 0 would make `size - 1` wrap
  // around.
  if (static_cast<std::uint64_t>(position) >= size) return size - 1;
  return static_cast<std::size_t>(position);
}

int random_category_number() {
  thread_local std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<int>(1, 6)(engine);
}

void play_category_sound() {
  auto pool = core::globals().p;
  if (!pool) throw core::ServiceMissing("sound pool p");
  pool->play_stationary("category" + std::to_string(random_category_number()) + ".ogg", false);
}

void send_category_command() {
  // The number is drawn anew, so it may differ from the one used for the sound.
  core::send_reliable(0, "xplay category" + std::to_string(random_category_number()), 0);
}

}  // namespace inventory::detail
