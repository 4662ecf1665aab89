#pragma once
// The audio_streams module's table (see common/module.h): factories for the device queries and
// for streams, and the sample-format codes.

#include <cstdint>
#include <memory>
#include <optional>

#include "audio_streams/audio_streams.h"

namespace audio_streams::operations {

struct AudioDevices {
  static constexpr const char* name = "AudioDevices";
  using type = std::unique_ptr<audio_streams::AudioDevices>();
};

struct Stream {
  static constexpr const char* name = "Stream";
  using type = std::unique_ptr<audio_streams::Stream>(int rate, int channels, std::int64_t format,
                                                      bool input, bool output,
                                                      std::optional<int> input_device_index,
                                                      unsigned long frames_per_buffer);
};

#define AUDIO_STREAMS_FORMAT_CONSTANT(code)    \
  struct code {                                \
    static constexpr const char* name = #code; \
    using type = const std::int64_t;           \
  };
AUDIO_STREAMS_FORMAT_CONSTANT(paFloat32)
AUDIO_STREAMS_FORMAT_CONSTANT(paInt32)
AUDIO_STREAMS_FORMAT_CONSTANT(paInt24)
AUDIO_STREAMS_FORMAT_CONSTANT(paInt16)
AUDIO_STREAMS_FORMAT_CONSTANT(paInt8)
AUDIO_STREAMS_FORMAT_CONSTANT(paUInt8)
AUDIO_STREAMS_FORMAT_CONSTANT(paCustomFormat)
#undef AUDIO_STREAMS_FORMAT_CONSTANT

}  // namespace audio_streams::operations
