// Failures that real PortAudio cannot be made to produce here, through a backend of the test's
// own: an initialisation that fails and then succeeds, and a host that names no default device.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio_streams/audio_streams.h"
#include "audio_streams/backend.h"

namespace {

const audio_streams::PortAudioCodes& codes = audio_streams::portaudio_codes();

// The tests set the public fields directly; `devices` and the defaults are read anew at each call,
// so a changed list counts from the next query on.
class ScriptedBackend : public audio_streams::Backend {
 public:
  std::vector<int> initialize_results;  // one per call, then success
  std::vector<audio_streams::DeviceRecord> devices;
  int default_input = -1;
  int default_output = -1;
  int initialize_calls = 0;

  int initialize() override {
    // The counter goes up on scripted failures too: with two results, calls 0 and 1 return them
    // and call 2 onwards gives no_error.
    const std::size_t call = static_cast<std::size_t>(initialize_calls++);
    return call < initialize_results.size() ? initialize_results[call] : codes.no_error;
  }
  int device_count() override { return static_cast<int>(devices.size()); }
  std::optional<audio_streams::DeviceRecord> device_info(int device) override {
    // Covers -1 as well as an index past the end, so a default can name a device that has no
    // record.
    if (device < 0 || device >= device_count()) return std::nullopt;
    return devices[static_cast<std::size_t>(device)];
  }
  int default_input_device() override { return default_input; }
  int default_output_device() override { return default_output; }
  // Opening fails whatever is asked, so no stream gets from here to the calls below.
  int open_stream(void**, bool, int, int, std::int64_t, double, double, unsigned long) override {
    return codes.device_unavailable;
  }
  int start_stream(void*) override { return codes.no_error; }
  int stop_stream(void*) override { return codes.no_error; }
  int close_stream(void*) override { return codes.no_error; }
  int read_stream(void*, void*, unsigned long) override { return codes.no_error; }
  int write_stream(void*, const void*, unsigned long) override { return codes.no_error; }
};

audio_streams::DeviceRecord device(const char* name, int inputs, int outputs) {
  audio_streams::DeviceRecord info;
  // Both values differ from the 2 and 0 the default-device test expects back, so a record handed
  // through unchanged would fail it.
  info.structVersion = 3;
  info.hostApi = 3;
  info.name = name;
  info.maxInputChannels = inputs;
  info.maxOutputChannels = outputs;
  info.defaultSampleRate = 48000;
  return info;
}

class BackendFailure : public ::testing::Test {
 protected:
  // The fixture keeps its own share of the backend, so a test can still alter the script and read
  // the call count after this.
  void SetUp() override { audio_streams::install_backend(backend_); }
  void TearDown() override { audio_streams::install_backend(nullptr); }
  std::shared_ptr<ScriptedBackend> backend_ = std::make_shared<ScriptedBackend>();
};

TEST_F(BackendFailure, AFailedInitialisationIsSeenAndTriedAgain) {
  // One result per attempt: the count takes the first, the default lookup the second, the stream
  // the third. The middle code differs, so the lookup's reason must come from its own attempt and
  // not from a remembered one.
  backend_->initialize_results = {codes.internal_error, codes.insufficient_memory,
                                  codes.internal_error};
  backend_->devices = {device("speakers", 0, 2)};
  audio_streams::AudioDevices devices;
  // A failed initialisation gives a count of 0 instead of an exception; last_error() tells it from
  // a host without devices.
  EXPECT_EQ(devices.get_device_count(), 0);
  EXPECT_EQ(devices.last_error(), audio_streams::portaudio_error_text(codes.internal_error));
  try {
    devices.get_default_output_device_info();
    FAIL() << "no error";
  } catch (const audio_streams::AudioUnavailable& error) {
    EXPECT_STREQ(error.what(), "No default output device available");
    EXPECT_EQ(error.reason, audio_streams::portaudio_error_text(codes.insufficient_memory));
  }
  EXPECT_THROW(audio_streams::Stream(8000, 1, audio_streams::paInt16, false, true),
               audio_streams::PortAudioError);
  // The fourth attempt succeeds, and nothing initialises again after it.
  EXPECT_EQ(devices.get_device_count(), 1);
  EXPECT_TRUE(devices.last_error().empty());
  EXPECT_EQ(devices.get_device_info_by_index(0).name, "speakers");
  EXPECT_EQ(backend_->initialize_calls, 4);
}

TEST_F(BackendFailure, UnavailableLookupsKeepTheirTexts) {
  // One failure for each lookup below; with a single one the second lookup would meet an
  // initialised backend.
  backend_->initialize_results = {codes.internal_error, codes.internal_error};
  audio_streams::AudioDevices devices;
  try {
    devices.get_device_info_by_index(3);
    FAIL() << "no error";
  } catch (const audio_streams::AudioUnavailable& error) {
    EXPECT_EQ(
        std::string(error.what()),
        "Invalid device index 3: " + audio_streams::portaudio_error_text(codes.internal_error));
  }
  EXPECT_THROW(devices.get_default_input_device_info(), audio_streams::AudioUnavailable);
}

TEST_F(BackendFailure, WithoutADefaultTheFirstDeviceWithChannelsServes) {
  // Both defaults stay at -1, so the channels decide: speakers (0) has no inputs, which makes
  // microphone (1) the input, while speakers already serves as output.
  backend_->devices = {device("speakers", 0, 2), device("microphone", 1, 0),
                       device("headset", 2, 2)};
  audio_streams::AudioDevices devices;
  const audio_streams::DeviceRecord input = devices.get_default_input_device_info();
  EXPECT_EQ(input.index, 1);
  EXPECT_EQ(input.name, "microphone");
  EXPECT_EQ(input.hostApi, 0);  // whatever the device's host
  EXPECT_EQ(input.structVersion, 2);
  EXPECT_EQ(devices.get_default_output_device_info().index, 0);

  backend_->devices = {device("speakers", 0, 2)};
  try {
    devices.get_default_input_device_info();
    FAIL() << "no error";
  } catch (const audio_streams::InputOutputError& error) {
    EXPECT_STREQ(error.what(), "No default input device available");
  }
  // A default that names a device the host cannot describe.
  backend_->default_output = 5;
  // Index 5 is not replaced by a search: speakers at 0 has outputs, yet the lookup throws.
  EXPECT_THROW(devices.get_default_output_device_info(), audio_streams::InputOutputError);
}

TEST_F(BackendFailure, StreamsThatCannotOpenRaisePortAudiosError) {
  backend_->devices = {device("headset", 2, 2)};
  // The default output names a device that exists, and the code expected below is the one
  // open_stream() returns.
  backend_->default_output = 0;
  try {
    audio_streams::Stream stream(8000, 1, audio_streams::paInt16, false, true);
    FAIL() << "opened";
  } catch (const audio_streams::PortAudioError& error) {
    EXPECT_EQ(error.code, codes.device_unavailable);
  }
}

}  // namespace
