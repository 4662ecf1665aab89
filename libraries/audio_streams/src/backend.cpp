// The only file that sees PortAudio's header: its sample-format macros would clash with the
// module's constants of the same names.
#include "audio_streams/backend.h"

#include <portaudio.h>

#include <mutex>

#include "session.h"

namespace audio_streams {

namespace {

// Passes calls straight on and returns PortAudio's codes unchanged; turning them into exceptions
// is left to the callers.
class PortAudioBackend : public Backend {
 public:
  int initialize() override { return Pa_Initialize(); }
  int device_count() override { return Pa_GetDeviceCount(); }
  // PortAudio owns the structure it returns, so the fields are copied out. The index,
  // structVersion and hostApi keep their defaults here.
  std::optional<DeviceRecord> device_info(int device) override {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    if (info == nullptr) return std::nullopt;
    DeviceRecord record;
    // A std::string must not be built from a null pointer, so a missing name becomes empty.
    record.name = info->name != nullptr ? info->name : "";
    record.maxInputChannels = info->maxInputChannels;
    record.maxOutputChannels = info->maxOutputChannels;
    record.defaultLowInputLatency = info->defaultLowInputLatency;
    record.defaultLowOutputLatency = info->defaultLowOutputLatency;
    record.defaultHighInputLatency = info->defaultHighInputLatency;
    record.defaultHighOutputLatency = info->defaultHighOutputLatency;
    record.defaultSampleRate = info->defaultSampleRate;
    return record;
  }
  int default_input_device() override { return Pa_GetDefaultInputDevice(); }
  int default_output_device() override { return Pa_GetDefaultOutputDevice(); }
  int open_stream(void** stream, bool input, int device, int channels, std::int64_t format,
                  double suggested_latency, double rate, unsigned long frames_per_buffer) override {
    // Zeroed first, so that the host-specific pointer, which is not set below, is null.
    PaStreamParameters parameters{};
    parameters.device = device;
    parameters.channelCount = channels;
    parameters.sampleFormat = static_cast<PaSampleFormat>(format);
    parameters.suggestedLatency = suggested_latency;
    // Just one of the two parameter pointers is set, which makes the stream one-way. The null
    // callback selects blocking reads and writes, and paClipOff turns off PortAudio's clipping.
    return Pa_OpenStream(stream, input ? &parameters : nullptr, input ? nullptr : &parameters, rate,
                         frames_per_buffer, paClipOff, nullptr, nullptr);
  }
  int start_stream(void* stream) override { return Pa_StartStream(stream); }
  int stop_stream(void* stream) override { return Pa_StopStream(stream); }
  int close_stream(void* stream) override { return Pa_CloseStream(stream); }
  int read_stream(void* stream, void* buffer, unsigned long frames) override {
    return Pa_ReadStream(stream, buffer, frames);
  }
  int write_stream(void* stream, const void* buffer, unsigned long frames) override {
    return Pa_WriteStream(stream, buffer, frames);
  }
};

// Guards the two variables below, which must change together: initialized speaks of the backend
// now in use.
std::mutex session_mutex;
std::shared_ptr<Backend> installed;
bool initialized = false;

}  // namespace

std::shared_ptr<Backend> portaudio_backend() {
  static const std::shared_ptr<Backend> backend = std::make_shared<PortAudioBackend>();
  return backend;
}

// Clearing the flag makes the next use initialise the new backend, even if the same one is
// installed again.
void install_backend(std::shared_ptr<Backend> backend) {
  const std::lock_guard lock(session_mutex);
  installed = std::move(backend);
  initialized = false;
}

// The lock is held during initialize, so threads arriving together cannot initialise the backend
// twice. The shared pointer returned keeps the backend alive if another is installed meanwhile.
std::shared_ptr<Backend> initialized_backend() {
  const std::lock_guard lock(session_mutex);
  std::shared_ptr<Backend> backend = installed ? installed : portaudio_backend();
  if (!initialized) {
    // Not marked on failure: the next use tries again.
    const int error = backend->initialize();
    if (error != paNoError) throw PortAudioError(error, Pa_GetErrorText(error));
    initialized = true;
  }
  return backend;
}

const PortAudioCodes& portaudio_codes() {
  // Filled by position, so the order must match the fields of PortAudioCodes.
  static const PortAudioCodes codes{paNoError,           paInvalidDevice,     paInputOverflowed,
                                    paOutputUnderflowed, paDeviceUnavailable, paInternalError,
                                    paInsufficientMemory};
  return codes;
}

std::string portaudio_error_text(int code) { return Pa_GetErrorText(code); }

}  // namespace audio_streams
