#pragma once
// Errors that the menus raise themselves. Failures of the game core (speech, sound, input) are
// not wrapped: they reach the caller as the core raised them.

#include <stdexcept>
#include <string>

#include "common/export.h"
#include "core/errors.h"

TARNWICK_EXPORT_BEGIN
namespace corvane {

// get_item_name or get_item_text with an index that names no entry.
class item_index_error : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// SDL or SDL_ttf could not measure or render a text; the message ends with SDL's.
class render_error : public core::SDLError {
 public:
  using core::SDLError::SDLError;
};

// The built-in font could not be made.
class font_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A menu was drawn before a run prepared its fonts.
class not_prepared_error : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A named option was given a value of the wrong kind.
class option_error : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

}  // namespace corvane
TARNWICK_EXPORT_END
