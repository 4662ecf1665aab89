// Registers the headless SDL environment for this test executable.
#include "core/testing/sdl_environment.h"
