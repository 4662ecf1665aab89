#pragma once
// The moving sound behind an entry of msounds: this module alone puts records there.

#include "core/state/positional.h"
#include "drifton/msound.h"

namespace drifton::detail {

inline msound& msound_of(core::MovingSoundRecord& entry) { return static_cast<msound&>(entry); }

}  // namespace drifton::detail
