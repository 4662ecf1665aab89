#pragma once
// The audio_streams module's table (see common/module.h): factories for the device queries and
// for streams, and the sample-format codes.

#include <cstdint>
#include <memory>
#include <optional>

#include "audio_streams/audio_streams.h"
#include "common/module.h"

namespace audio_streams::operations {

struct AudioDevices
    : tarnwick::declared_operation<"AudioDevices", std::unique_ptr<audio_streams::AudioDevices>()> {
};

struct Stream
    : tarnwick::declared_operation<
          "Stream", std::unique_ptr<audio_streams::Stream>(
                        int rate, int channels, std::int64_t format, bool input, bool output,
                        std::optional<int> input_device_index, unsigned long frames_per_buffer)> {};

// The sample-format codes, constants of the table.
struct paFloat32 : tarnwick::declared_operation<"paFloat32", const std::int64_t> {};
struct paInt32 : tarnwick::declared_operation<"paInt32", const std::int64_t> {};
struct paInt24 : tarnwick::declared_operation<"paInt24", const std::int64_t> {};
struct paInt16 : tarnwick::declared_operation<"paInt16", const std::int64_t> {};
struct paInt8 : tarnwick::declared_operation<"paInt8", const std::int64_t> {};
struct paUInt8 : tarnwick::declared_operation<"paUInt8", const std::int64_t> {};
struct paCustomFormat : tarnwick::declared_operation<"paCustomFormat", const std::int64_t> {};

}  // namespace audio_streams::operations
