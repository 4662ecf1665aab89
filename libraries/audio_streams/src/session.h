#pragma once
// The backend in use, initialised on first use.

#include <memory>

#include "audio_streams/backend.h"
#include "audio_streams/errors.h"

namespace audio_streams {

// The installed backend, initialised; PortAudioError when it cannot be initialised now.
std::shared_ptr<Backend> initialized_backend();

}  // namespace audio_streams
