#include "ducking_scope.h"

#include <cstdint>

#include "common/absorb.h"

namespace corvane {
namespace {

constexpr std::int64_t DUCKING_REFRESH_MS = 30;

}  // namespace

ducking_scope::ducking_scope(core::Globals& state) {
  if (state.begin_youtube_ducking) {
    state.begin_youtube_ducking();
    active_ = true;
  }
}

ducking_scope::~ducking_scope() {
  if (!active_) return;
  // Only reached while a failure of the run unwinds: that failure is the one to report.
  common::absorb<common::AnyFailure>([this] { end(); });
}

void ducking_scope::refresh() {
  if (!active_ || timer_.elapsed() < DUCKING_REFRESH_MS) return;
  timer_.restart();
  if (const auto& apply = core::globals().apply_youtube_ducking_if_needed) apply();
}

void ducking_scope::end() {
  if (!active_) return;
  active_ = false;
  if (const auto& finish = core::globals().end_youtube_ducking) finish();
}

}  // namespace corvane
