// Registers the headless SDL environment for this test executable.
#include "common/testing/sdl_environment.h"
