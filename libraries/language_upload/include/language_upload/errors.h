#pragma once
// Errors of the language upload. Everything the server does ends as a result, never as an
// error; only a call the upload cannot start raises one. Errors raised by the operations the
// caller hands in (send, pump, now, progress) reach the caller unchanged.

#include <stdexcept>

#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace language_upload {

// A piece size of 0 characters or fewer: the text could never be cut into pieces.
class InvalidChunkSize : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

}  // namespace language_upload
TARNWICK_EXPORT_END
