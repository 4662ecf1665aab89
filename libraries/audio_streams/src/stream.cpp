/*
 * Implements a blocking one-way audio stream on top of the backend. The constructor picks a
 * device, opens and starts the stream, and only then stores it in stream_, so a non-null stream_
 * means open. Reads and writes convert between bytes and frames with frame_size_, and check turns
 * error codes into PortAudioError. Starting, stopping and closing drop the codes they get.
 */
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "audio_streams/audio_streams.h"
#include "session.h"

namespace audio_streams {

namespace {

// The format a stream opens with: the one asked for when it is a sample format, else 16 bits.
std::int64_t sample_format(std::int64_t format) {
  switch (format) {
    case paFloat32:
    case paInt32:
    case paInt24:
    case paInt16:
    case paInt8:
    case paUInt8:
      return format;
    default:
      return paInt16;
  }
}

void check(int error) {
  if (error != portaudio_codes().no_error) throw PortAudioError(error, portaudio_error_text(error));
}

}  // namespace

// The backend a stream was opened with, so that installing another one later cannot strand it.
struct Stream::OpenStream {
  std::shared_ptr<Backend> backend;
  void* stream;
};

// Goes through sample_format, so an unknown code gives 2, the size of the 16-bit format the stream
// really opens with.
int sample_size(std::int64_t format) {
  switch (sample_format(format)) {
    case paFloat32:
    case paInt32:
      return 4;
    case paInt24:
      return 3;
    case paInt8:
    case paUInt8:
      return 1;
    default:
      return 2;
  }
}

Stream::Stream(int rate, int channels, std::int64_t format, bool input, bool output,
               std::optional<int> input_device_index, unsigned long frames_per_buffer)
    : rate(rate),
      channels(channels),
      frames_per_buffer(frames_per_buffer),
      input(input),
      output(output) {
  // Two channels of paInt16 give 2 * 2 = 4 bytes a frame.
  frame_size_ = channels * sample_size(format);
  // With no direction asked for, the backend is never touched and PortAudio is not initialised.
  if (!input && !output) return;
  std::shared_ptr<Backend> backend = initialized_backend();
  int device;
  // Input wins when both directions are asked for, and such a stream cannot be written to.
  if (input) {
    device = input_device_index && *input_device_index >= 0 ? *input_device_index
                                                            : backend->default_input_device();
  } else {
    device = backend->default_output_device();
  }
  const std::optional<DeviceRecord> info =
      device >= 0 ? backend->device_info(device) : std::nullopt;
  // This code is not no_error, so check throws here and info holds a value below.
  if (!info) check(portaudio_codes().invalid_device);
  void* stream = nullptr;
  check(backend->open_stream(&stream, input, device, channels, sample_format(format),
                             input ? info->defaultLowInputLatency : info->defaultLowOutputLatency,
                             rate, frames_per_buffer));
  auto opened = std::make_unique<OpenStream>(OpenStream{std::move(backend), stream});
  const int started = opened->backend->start_stream(stream);
  if (started != portaudio_codes().no_error) {
    // OpenStream does not close its handle, and ~Stream does not run when the constructor throws,
    // so the handle is closed here.
    opened->backend->close_stream(stream);
    check(started);
  }
  stream_ = std::move(opened);
  writes_ = !input;
}

Stream::~Stream() { close(); }

// Gives an empty string when there is no input stream or the count is not positive.
std::string Stream::read(long num_frames, bool /*exception_on_overflow*/) {
  if (stream_ == nullptr || writes_ || num_frames <= 0) return {};
  // A count whose bytes cannot be held, or that PortAudio cannot take, is refused before a
  // buffer of the wrong size could be handed to the device.
  const std::size_t frame_size = static_cast<std::size_t>(std::max(frame_size_, 1));
  // The smallest of three limits: what a string can hold, and what unsigned long and long can
  // count.
  const std::uint64_t readable = std::min<std::uint64_t>(
      {std::string().max_size() / frame_size, ULONG_MAX, std::uint64_t{LONG_MAX}});
  if (static_cast<std::uint64_t>(num_frames) > readable) {
    throw PortAudioError(portaudio_codes().insufficient_memory,
                         portaudio_error_text(portaudio_codes().insufficient_memory) + ": " +
                             std::to_string(num_frames) + " frames of " +
                             std::to_string(frame_size) + " bytes cannot be read at once");
  }
  OpenStream* opened = stream_.get();
  // Sized in bytes while the backend counts frames: 1024 frames of 4 bytes need 4096.
  std::string bytes(static_cast<std::size_t>(num_frames) * frame_size, '\0');
  const int error = opened->backend->read_stream(opened->stream, bytes.data(),
                                                 static_cast<unsigned long>(num_frames));
  // An overflow only means samples were dropped before this read: it is ignored.
  if (error != portaudio_codes().input_overflowed) check(error);
  return bytes;
}

void Stream::write(std::string_view data) {
  if (stream_ == nullptr || !writes_) {
    throw NoOutputStream("this stream has no output: " + std::to_string(data.size()) +
                         " bytes would be lost");
  }
  // The zero test comes first because the remainder by zero is undefined. With 4-byte frames, 8
  // bytes pass as two frames and 10 are refused; empty data passes as none.
  if (frame_size_ <= 0 || data.size() % static_cast<std::size_t>(frame_size_) != 0) {
    throw FrameSizeError(std::to_string(data.size()) + " bytes are not a whole number of " +
                         std::to_string(frame_size_) + "-byte frames");
  }
  OpenStream* opened = stream_.get();
  const int error = opened->backend->write_stream(
      opened->stream, data.data(),
      static_cast<unsigned long>(data.size() / static_cast<std::size_t>(frame_size_)));
  // An underflow only means the device ran dry before these samples came: they are played.
  if (error != portaudio_codes().output_underflowed) check(error);
}

void Stream::start_stream() {
  if (stream_ == nullptr) return;
  OpenStream* opened = stream_.get();
  opened->backend->start_stream(opened->stream);
}

void Stream::stop_stream() {
  if (stream_ == nullptr) return;
  OpenStream* opened = stream_.get();
  opened->backend->stop_stream(opened->stream);
}

// stream_ is emptied before the backend is called, so a second close, or the destructor after a
// close, does nothing.
void Stream::close() {
  if (stream_ == nullptr) return;
  const std::unique_ptr<OpenStream> closing = std::move(stream_);
  closing->backend->close_stream(closing->stream);
}

}  // namespace audio_streams
