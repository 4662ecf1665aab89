// SDL runs headless for every test of this executable.
#include "common/testing/sdl_environment.h"
