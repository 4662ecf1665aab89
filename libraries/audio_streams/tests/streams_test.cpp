// Streams and device queries over real PortAudio, on ALSA null devices whose playback lands in a
// file and whose capture comes from one (tests/asound.conf, via ALSA_CONFIG_PATH).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <cstdint>
#include <string>

#include "audio_streams/audio_streams.h"
#include "audio_streams/backend.h"
#include "common/testing/temp_folder.h"

namespace {

using audio_streams::AudioDevices;
using audio_streams::Stream;

class RealAudio : public common::testing::TempFolderTest {
 protected:
  // Playback of streams opened from now on goes to `out`, capture comes from `in`.
  void route(const std::string& in_bytes) {
    common::testing::write_file(path("in.raw"), in_bytes);
    ::setenv("TARNWICK_AUDIO_OUT", path("out.raw").c_str(), 1);
    ::setenv("TARNWICK_AUDIO_IN", path("in.raw").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("TARNWICK_AUDIO_OUT");
    ::unsetenv("TARNWICK_AUDIO_IN");
  }
  std::string played() const { return common::testing::read_file(path("out.raw")); }
};

std::string counting_bytes(std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes.push_back(static_cast<char>(i * 7 + 1));
  return bytes;
}

TEST_F(RealAudio, DeviceRecordsDescribeTheNullDevice) {
  AudioDevices devices;
  ASSERT_EQ(devices.get_device_count(), 1);
  EXPECT_TRUE(devices.last_error().empty());
  const audio_streams::DeviceRecord record = devices.get_device_info_by_index(0);
  EXPECT_EQ(record.index, 0);
  EXPECT_EQ(record.structVersion, 2);
  EXPECT_EQ(record.hostApi, 0);
  EXPECT_EQ(record.name, "default");
  EXPECT_GT(record.maxInputChannels, 0);
  EXPECT_GT(record.maxOutputChannels, 0);
  EXPECT_GT(record.defaultSampleRate, 0);
  EXPECT_GT(record.defaultHighOutputLatency, 0);
  EXPECT_GE(record.defaultHighInputLatency, record.defaultLowInputLatency);
  EXPECT_EQ(devices.get_default_input_device_info().index, 0);
  EXPECT_EQ(devices.get_default_output_device_info().name, "default");

  for (const int index : {1, -1, 1000}) {
    try {
      devices.get_device_info_by_index(index);
      ADD_FAILURE() << index;
    } catch (const audio_streams::InputOutputError& error) {
      EXPECT_EQ(std::string(error.what()),
                "Invalid device index " + std::to_string(index) + ": Invalid device");
      EXPECT_EQ(dynamic_cast<const audio_streams::AudioUnavailable*>(&error), nullptr);
    }
  }
}

// Every format writes samples of its own size, exactly as given; codes that are no sample format
// give 16-bit samples.
TEST_F(RealAudio, StreamsUseTheSampleFormatAskedFor) {
  const struct {
    std::int64_t format;
    int bytes_per_sample;
  } formats[] = {{audio_streams::paFloat32, 4},
                 {audio_streams::paInt32, 4},
                 {audio_streams::paInt24, 3},
                 {audio_streams::paInt16, 2},
                 {audio_streams::paInt8, 1},
                 {audio_streams::paUInt8, 1},
                 {audio_streams::paCustomFormat, 2},
                 {12345, 2},
                 {0, 2}};
  for (const auto& [format, bytes_per_sample] : formats) {
    SCOPED_TRACE(format);
    EXPECT_EQ(audio_streams::sample_size(format), bytes_per_sample);
    route("");
    const std::string frames = counting_bytes(2 * bytes_per_sample * 40);
    {
      Stream stream(16000, 2, format, false, true, std::nullopt, 8);
      EXPECT_THROW(stream.write(frames.substr(0, 2 * bytes_per_sample - 1)),
                   audio_streams::FrameSizeError);
      stream.write(frames);
      stream.close();
    }
    EXPECT_EQ(played(), frames);
  }
}

TEST_F(RealAudio, OutputStreamsTakeWholeFramesOnly) {
  route("");
  AudioDevices devices;
  const std::unique_ptr<Stream> stream =
      devices.open(16000, 2, audio_streams::paInt16, false, true);
  EXPECT_EQ(stream->rate, 16000);
  EXPECT_EQ(stream->channels, 2);
  EXPECT_EQ(stream->frames_per_buffer, 1024u);
  EXPECT_THROW(stream->write(std::string(6, '\x01')), audio_streams::FrameSizeError);
  stream->write("\x01\x02\x03\x04\x05\x06\x07\x08");
  stream->write("");
  // Stopped and started again, it goes on writing.
  stream->stop_stream();
  stream->start_stream();
  stream->write("abcd");
  // An output stream reads nothing.
  EXPECT_EQ(stream->read(16), "");
  stream->close();
  EXPECT_EQ(played(),
            "\x01\x02\x03\x04\x05\x06\x07\x08"
            "abcd");
  // Closed for good: nothing more is written, and the calls that ignore failures stay quiet.
  EXPECT_THROW(stream->write("abcd"), audio_streams::NoOutputStream);
  stream->stop_stream();
  stream->start_stream();
  stream->close();
}

TEST_F(RealAudio, InputStreamsReadTheCapturedSamples) {
  const std::string captured = counting_bytes(4 * 320 * 3);
  for (const std::optional<int> device :
       {std::optional<int>(), std::optional<int>(-1), std::optional<int>(0)}) {
    route(captured);
    Stream stream(16000, 2, audio_streams::paInt16, true, false, device, 320);
    EXPECT_EQ(stream.read(320), captured.substr(0, 4 * 320));
    EXPECT_EQ(stream.read(640, true), captured.substr(4 * 320, 4 * 640));
    EXPECT_EQ(stream.read(0), "");
    // Samples read from an input stream are never written anywhere.
    EXPECT_THROW(stream.write("abcd"), audio_streams::NoOutputStream);
    stream.close();
    EXPECT_EQ(stream.read(320), "");
  }
}

// Counts whose byte size wraps around (to nothing, or to a few bytes) once asked PortAudio to
// fill a buffer far smaller than the count; they are refused and the stream reads on.
TEST_F(RealAudio, ReadRefusesFrameCountsWhoseBytesCannotBeHeld) {
  const struct {
    int channels;
    std::int64_t format;
    long frames;
  } counts[] = {{2, audio_streams::paInt32, 1L << 61},
                {1, audio_streams::paInt32, (1L << 62) + 1},
                {2, audio_streams::paInt16, LONG_MAX},
                {2, audio_streams::paInt24, LONG_MAX / 3 + 1}};
  for (const auto& [channels, format, frames] : counts) {
    SCOPED_TRACE(frames);
    const std::size_t frame_size =
        static_cast<std::size_t>(channels * audio_streams::sample_size(format));
    const std::string captured = counting_bytes(frame_size * 64);
    route(captured);
    Stream stream(16000, channels, format, true, false, std::nullopt, 16);
    try {
      stream.read(frames);
      ADD_FAILURE() << "read " << frames << " frames";
    } catch (const audio_streams::PortAudioError& error) {
      EXPECT_EQ(error.code, audio_streams::portaudio_codes().insufficient_memory);
    }
    EXPECT_EQ(stream.read(16), captured.substr(0, frame_size * 16));
  }
}

TEST_F(RealAudio, BothFlagsOpenOnlyTheInputAndNeitherOpensNothing) {
  route(counting_bytes(64));
  Stream both(8000, 1, audio_streams::paInt16, true, true, std::nullopt, 16);
  EXPECT_EQ(both.read(8), counting_bytes(16));
  EXPECT_THROW(both.write("ab"), audio_streams::NoOutputStream);
  both.close();
  EXPECT_EQ(played(), "");

  Stream neither(8000, 1, audio_streams::paInt16);
  EXPECT_EQ(neither.read(8), "");
  EXPECT_THROW(neither.write("ab"), audio_streams::NoOutputStream);
  neither.stop_stream();
  neither.start_stream();
  neither.close();
}

TEST_F(RealAudio, AnInvalidInputDeviceFailsWithPortAudiosError) {
  try {
    Stream stream(8000, 1, audio_streams::paInt16, true, false, 7);
    FAIL() << "opened device 7";
  } catch (const audio_streams::PortAudioError& error) {
    EXPECT_EQ(std::string(error.what()), "Invalid device");
  }
}

}  // namespace
