#pragma once
// A small, fixed interface for audio capture and playback over PortAudio: sample-format codes,
// device records, the default devices and blocking input and output streams. Samples travel as
// raw bytes in the machine's byte order, interleaved by channel.
//
// PortAudio is initialised on first use (a device query or a stream), not when the module
// loads; an initialisation that failed is tried again at the next use.
//
// A stream uses the sample format it is asked for; a code that is not one of PortAudio's sample
// formats (paCustomFormat included) gives 16-bit signed integers. Writing to a stream that has
// no output raises NoOutputStream rather than dropping the samples. get_device_count() gives 0
// when PortAudio cannot be used, and last_error() tells why; the other lookups then raise
// AudioUnavailable, an InputOutputError with the usual text.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "audio_streams/errors.h"
#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace audio_streams {

inline constexpr std::int64_t paFloat32 = 1;
inline constexpr std::int64_t paInt32 = 2;
inline constexpr std::int64_t paInt24 = 4;
inline constexpr std::int64_t paInt16 = 8;
inline constexpr std::int64_t paInt8 = 16;
inline constexpr std::int64_t paUInt8 = 32;
inline constexpr std::int64_t paCustomFormat = 65536;

// Bytes per sample of the format a stream uses for `format`.
int sample_size(std::int64_t format);

// One PortAudio device, with its fields as the game reads them.
struct DeviceRecord {
  int index = 0;
  int structVersion = 2;
  std::string name;
  int hostApi = 0;
  int maxInputChannels = 0;
  int maxOutputChannels = 0;
  double defaultLowInputLatency = 0;
  double defaultLowOutputLatency = 0;
  double defaultHighInputLatency = 0;
  double defaultHighOutputLatency = 0;
  double defaultSampleRate = 0;
};

// A blocking stream, opened and started by its constructor: an input stream when `input` is
// set (on `input_device_index` when given and not negative, else the default input device), else
// an output stream on the default output device when `output` is set, else none.
class Stream {
 public:
  Stream(int rate, int channels, std::int64_t format, bool input = false, bool output = false,
         std::optional<int> input_device_index = std::nullopt,
         unsigned long frames_per_buffer = 1024);
  ~Stream();
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // `num_frames` frames from the input stream, as raw bytes; an input overflow is ignored
  // whatever `exception_on_overflow` says. Empty without an input stream. A count whose bytes
  // could not be held in one buffer raises PortAudioError with PortAudio's insufficient-memory
  // code, before anything is read.
  std::string read(long num_frames, bool exception_on_overflow = false);
  // Writes whole frames; FrameSizeError for a partial frame, NoOutputStream without an output.
  void write(std::string_view data);
  // These ignore every failure, and do nothing once the stream is closed.
  void start_stream();
  void stop_stream();
  void close();

  const int rate;
  const int channels;
  const unsigned long frames_per_buffer;
  const bool input;
  const bool output;

 private:
  struct OpenStream;
  std::unique_ptr<OpenStream> stream_;  // the PortAudio stream, while open
  bool writes_ = false;
  int frame_size_ = 0;
};

class AudioDevices {
 public:
  int get_device_count();
  DeviceRecord get_device_info_by_index(int index);
  DeviceRecord get_default_input_device_info();
  DeviceRecord get_default_output_device_info();
  std::unique_ptr<Stream> open(int rate, int channels, std::int64_t format, bool input = false,
                               bool output = false,
                               std::optional<int> input_device_index = std::nullopt,
                               unsigned long frames_per_buffer = 1024);
  void terminate() {}

  // Why the last get_device_count() gave 0 although PortAudio may have devices; empty after a
  // count that succeeded.
  const std::string& last_error() const { return last_error_; }

 private:
  std::string last_error_;
};

}  // namespace audio_streams
TARNWICK_EXPORT_END
