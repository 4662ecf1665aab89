// A library that the probe below needs; the build keeps it out of every search path, so that
// loading the probe fails the way a missing dependency makes it fail.
#ifdef _WIN32
#define PROBE_DEPENDENCY_EXPORT __declspec(dllexport)
#else
#define PROBE_DEPENDENCY_EXPORT __attribute__((visibility("default")))
#endif

extern "C" PROBE_DEPENDENCY_EXPORT int tarnwick_probe_dependency_value() { return 7; }
