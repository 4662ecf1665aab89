#pragma once
// The failures the game core reports to the modules. Each is its own type, with no shared base
// below std::runtime_error: code that absorbs a file or cipher failure catches exactly that
// type. A missing service is a broken set-up, not a bad file: a common::ProgrammingError, outside
// the runtime_error family, which a step absorbs only where it names it; elsewhere it reaches the
// top.

#include <stdexcept>
#include <string>

#include "common/errors.h"
#include "common/export.h"

TARNWICK_EXPORT_BEGIN
namespace core {

// A module called a core service that nobody installed.
class ServiceMissing : public common::ProgrammingError {
 public:
  explicit ServiceMissing(const std::string& service)
      : common::ProgrammingError("no " + service + " installed in the game core") {}
};

// A file that cannot be read or written, or whose content is not in the asked encoding.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that could not be deciphered or enciphered: missing, unreadable, damaged, or
// enciphered with another key.
class CipherError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Deciphering found a file that does not carry the cipher's format at all: it holds plain
// content. Callers may encipher such a file; they must not encipher a file whose deciphering
// failed for any other reason, since that would wrap it in a second layer for good.
class NotEnciphered : public CipherError {
 public:
  using CipherError::CipherError;
};

// SDL refused a request of the window, event or controller layer; the message ends with SDL's.
class SDLError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace core
TARNWICK_EXPORT_END
