#pragma once
// Fields of the shared game state that lower an outside media stream while a menu or a prompt
// is open. The core sets all three or none; callers test begin_youtube_ducking for presence.

#include <functional>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace core {

struct DuckingState {
  // Lowers the outside media.
  std::function<void()> begin_youtube_ducking;
  // Keeps the lowering current; called every 30 ms or so while it lasts.
  std::function<void()> apply_youtube_ducking_if_needed;
  // Gives the outside media its volume back.
  std::function<void()> end_youtube_ducking;
};

}  // namespace core
TARNWICK_EXPORT_END
