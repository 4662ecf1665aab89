// A machine where PortAudio finds no audio device at all (tests/asound-no-device.conf).
#include <gtest/gtest.h>

#include <string>

#include "audio_streams/audio_streams.h"

namespace {

// Returns the error's text, or "no error" when the lookup succeeds, so a missing exception shows
// up as a text mismatch. Exceptions of other types pass through and fail the test.
template <typename Lookup>
std::string error_of(Lookup lookup) {
  try {
    lookup();
  } catch (const audio_streams::InputOutputError& error) {
    // A machine without devices is not a failure of PortAudio.
    EXPECT_EQ(dynamic_cast<const audio_streams::AudioUnavailable*>(&error), nullptr);
    return error.what();
  }
  return "no error";
}

TEST(NoAudioDevice, LookupsFailWithTheirTextsAndTheCountIsZero) {
  audio_streams::AudioDevices devices;
  EXPECT_EQ(devices.get_device_count(), 0);
  // A failed initialisation also counts 0 devices; the empty text shows that PortAudio itself
  // started.
  EXPECT_TRUE(devices.last_error().empty());
  EXPECT_EQ(error_of([&] { devices.get_default_input_device_info(); }),
            "No default input device available");
  EXPECT_EQ(error_of([&] { devices.get_default_output_device_info(); }),
            "No default output device available");
  EXPECT_EQ(error_of([&] { devices.get_device_info_by_index(0); }),
            "Invalid device index 0: Invalid device");
  // Opening a stream reports the missing device as PortAudio's own error, not as the
  // InputOutputError of the lookups.
  EXPECT_THROW(audio_streams::Stream(16000, 1, audio_streams::paInt16, false, true),
               audio_streams::PortAudioError);
  EXPECT_THROW(audio_streams::Stream(16000, 1, audio_streams::paInt16, true, false),
               audio_streams::PortAudioError);
}

}  // namespace
