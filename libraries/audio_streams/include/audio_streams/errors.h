#pragma once
// Errors of the audio stream facade.

#include <stdexcept>
#include <string>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace audio_streams {

// An error PortAudio reported, with its code and its own text as the message.
class PortAudioError : public std::runtime_error {
 public:
  PortAudioError(int code, const std::string& text) : std::runtime_error(text), code(code) {}
  int code;
};

// A device lookup that found no device: "Invalid device index ...", "No default input device
// available" or "No default output device available".
class InputOutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The same lookup failure when PortAudio itself could not be used, so that "no device" and "no
// audio at all" can be told apart; `reason` is PortAudio's text.
class AudioUnavailable : public InputOutputError {
 public:
  AudioUnavailable(const std::string& message, std::string reason)
      : InputOutputError(message), reason(std::move(reason)) {}
  std::string reason;
};

// Data for a stream that is not a whole number of frames.
class FrameSizeError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// A write on a stream that has no output: the samples would be lost.
class NoOutputStream : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace audio_streams
TARNWICK_EXPORT_END
