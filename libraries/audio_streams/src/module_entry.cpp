// The module's table. Loading has no effects: PortAudio is first touched by a query or a stream.
#include "audio_streams/operations.h"
#include "common/module.h"

namespace {

namespace ops = audio_streams::operations;

std::unique_ptr<audio_streams::AudioDevices> make_audio_devices() {
  return std::make_unique<audio_streams::AudioDevices>();
}

// The default arguments of Stream do not apply through a function pointer, so callers of the table
// pass all seven values. The signature must match the one declared in operations.h.
std::unique_ptr<audio_streams::Stream> make_stream(int rate, int channels, std::int64_t format,
                                                   bool input, bool output,
                                                   std::optional<int> input_device_index,
                                                   unsigned long frames_per_buffer) {
  return std::make_unique<audio_streams::Stream>(rate, channels, format, input, output,
                                                 input_device_index, frames_per_buffer);
}

// Factories are entered by function address and constants by object address; both last as long as
// the module, so the entries stay valid. A new entry also needs its declaration in operations.h.
const tarnwick::ModuleOperation operations[] = {
    tarnwick::operation<ops::AudioDevices>(&make_audio_devices),
    tarnwick::operation<ops::Stream>(&make_stream),
    tarnwick::constant<ops::paFloat32>(&audio_streams::paFloat32),
    tarnwick::constant<ops::paInt32>(&audio_streams::paInt32),
    tarnwick::constant<ops::paInt24>(&audio_streams::paInt24),
    tarnwick::constant<ops::paInt16>(&audio_streams::paInt16),
    tarnwick::constant<ops::paInt8>(&audio_streams::paInt8),
    tarnwick::constant<ops::paUInt8>(&audio_streams::paUInt8),
    tarnwick::constant<ops::paCustomFormat>(&audio_streams::paCustomFormat),
};

}  // namespace

// The array has static storage, so it outlives this call.
TARNWICK_MODULE_ENTRY(audio_streams) { return tarnwick::ModuleTable{"audio_streams", operations}; }
