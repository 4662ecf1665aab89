// core/globals.h is included by every module, most of which never draw: the state areas only
// name SDL's and the services' types, so the header must not bring in SDL. The check runs when
// this file compiles.
#include "core/globals.h"

#ifdef SDL_stdinc_h_
#error "core/globals.h brings in SDL: name SDL types in the state areas, do not include SDL"
#endif
