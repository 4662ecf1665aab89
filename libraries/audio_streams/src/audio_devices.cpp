/*
 * Answers device queries through the shared backend, which initialized_backend readies on first
 * use. The lookups turn a failed initialisation into AudioUnavailable and a missing device into
 * InputOutputError, while the count reports failure as 0 and keeps the reason in last_error_.
 * Records pass through record_of, which overwrites the fields that callers expect to be fixed.
 */
#include <string>

#include "audio_streams/audio_streams.h"
#include "session.h"

namespace audio_streams {

namespace {

// The fixed fields as the game expects them, whatever the host says.
DeviceRecord record_of(int index, DeviceRecord info) {
  info.index = index;
  info.structVersion = 2;
  info.hostApi = 0;
  return info;
}

enum class Direction { input, output };

int channels_of(const DeviceRecord& info, Direction direction) {
  return direction == Direction::input ? info.maxInputChannels : info.maxOutputChannels;
}

// Asks the host for its default first and scans the devices only when it names none.
DeviceRecord default_device(Direction direction) {
  const std::string message = direction == Direction::input ? "No default input device available"
                                                            : "No default output device available";
  std::shared_ptr<Backend> backend;
  try {
    backend = initialized_backend();
  } catch (const PortAudioError& error) {
    throw AudioUnavailable(message, error.what());
  }
  int index = direction == Direction::input ? backend->default_input_device()
                                            : backend->default_output_device();
  if (index >= 0) {
    const std::optional<DeviceRecord> info = backend->device_info(index);
    // A default that is named but cannot be described is an error; the scan below is not tried.
    if (!info) throw InputOutputError(message);
    return record_of(index, *info);
  }
  // The host names none: the lowest-numbered device with channels that way.
  const int count = backend->device_count();
  // A negative count, which is an error code, skips the loop and ends in the same error as finding
  // no device.
  for (index = 0; index < count; ++index) {
    const std::optional<DeviceRecord> info = backend->device_info(index);
    if (info && channels_of(*info, direction) > 0) return record_of(index, *info);
  }
  throw InputOutputError(message);
}

}  // namespace

int AudioDevices::get_device_count() {
  try {
    const int count = initialized_backend()->device_count();
    // A negative count is an error code: its text is kept and the caller sees 0.
    if (count < 0) {
      last_error_ = portaudio_error_text(count);
      return 0;
    }
    last_error_.clear();
    return count;
  } catch (const PortAudioError& error) {
    last_error_ = error.what();
    return 0;
  }
}

DeviceRecord AudioDevices::get_device_info_by_index(int index) {
  const std::string prefix = "Invalid device index " + std::to_string(index) + ": ";
  std::shared_ptr<Backend> backend;
  try {
    backend = initialized_backend();
  } catch (const PortAudioError& error) {
    throw AudioUnavailable(prefix + error.what(), error.what());
  }
  const int count = backend->device_count();
  // The range is tested before the backend is asked. If the count is a negative error code, no
  // index passes, so the error reads as an invalid device.
  const std::optional<DeviceRecord> info =
      index >= 0 && index < count ? backend->device_info(index) : std::nullopt;
  if (!info)
    throw InputOutputError(prefix + portaudio_error_text(portaudio_codes().invalid_device));
  return record_of(index, *info);
}

DeviceRecord AudioDevices::get_default_input_device_info() {
  return default_device(Direction::input);
}

DeviceRecord AudioDevices::get_default_output_device_info() {
  return default_device(Direction::output);
}

// Uses no state of this object: the stream finds the backend itself, and its constructor's
// exceptions reach the caller.
std::unique_ptr<Stream> AudioDevices::open(int rate, int channels, std::int64_t format, bool input,
                                           bool output, std::optional<int> input_device_index,
                                           unsigned long frames_per_buffer) {
  return std::make_unique<Stream>(rate, channels, format, input, output, input_device_index,
                                  frames_per_buffer);
}

}  // namespace audio_streams
