// Points ALSA at the configuration kept with these tests before anything can initialise
// PortAudio, which reads it once per process. The path comes from the build.
#include <stdlib.h>

namespace {

const int alsa_config_set = ::setenv("ALSA_CONFIG_PATH", TARNWICK_TEST_ALSA_CONFIG, 1);

}  // namespace
