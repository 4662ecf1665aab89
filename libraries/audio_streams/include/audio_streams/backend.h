#pragma once
// The PortAudio calls the facade makes, behind one seam: the real library serves by default; a
// test installs its own backend only for failures that the real library cannot be made to
// produce (an initialisation that fails and then succeeds, a host that names no default device
// while one has channels). Error results are PortAudio's error codes (0 for none); devices are
// PortAudio's device indexes, negative for none. PortAudio's own header stays out of this one:
// its sample formats are macros that would clash with the module's format constants.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "audio_streams/audio_streams.h"
#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace audio_streams {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual int initialize() = 0;
  // The number of devices, or a negative error code.
  virtual int device_count() = 0;
  // The device's description (its `index` is not filled in); nothing for an unknown device.
  virtual std::optional<DeviceRecord> device_info(int device) = 0;
  virtual int default_input_device() = 0;
  virtual int default_output_device() = 0;
  // Opens a blocking stream in one direction, with PortAudio's sample format `format`.
  virtual int open_stream(void** stream, bool input, int device, int channels, std::int64_t format,
                          double suggested_latency, double rate,
                          unsigned long frames_per_buffer) = 0;
  virtual int start_stream(void* stream) = 0;
  virtual int stop_stream(void* stream) = 0;
  virtual int close_stream(void* stream) = 0;
  virtual int read_stream(void* stream, void* buffer, unsigned long frames) = 0;
  virtual int write_stream(void* stream, const void* buffer, unsigned long frames) = 0;
};

// PortAudio itself.
std::shared_ptr<Backend> portaudio_backend();
// Makes `backend` serve every later call (PortAudio again when null); it is initialised anew at
// its first use. Streams keep the backend they were opened with.
void install_backend(std::shared_ptr<Backend> backend);

// PortAudio's error codes that the facade tells apart, and PortAudio's text for any code.
struct PortAudioCodes {
  int no_error;
  int invalid_device;
  int input_overflowed;
  int output_underflowed;
  int device_unavailable;
  int internal_error;
  int insufficient_memory;
};
const PortAudioCodes& portaudio_codes();
std::string portaudio_error_text(int code);

}  // namespace audio_streams
TARNWICK_EXPORT_END
