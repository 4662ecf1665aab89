#pragma once
// Allocations that third-party libraries keep for the life of the process (the toolkit's font
// caches and type registries, the desktop bus's connection), in LeakSanitizer's suppression
// syntax. A test executable returns it from __lsan_default_suppressions; a test that starts a
// program writes it to a file for LSAN_OPTIONS. Only third-party libraries belong here, never
// this project's code.

namespace common::testing {

inline constexpr const char* THIRD_PARTY_LEAKS =
    "leak:libfontconfig.so\n"
    "leak:libglib-2.0.so\n"
    "leak:libgobject-2.0.so\n"
    "leak:libgtk-3.so\n"
    "leak:libgdk-3.so\n"
    "leak:libpango-1.0.so\n"
    "leak:libpangoft2-1.0.so\n"
    "leak:libcairo.so\n"
    "leak:libdbus-1.so\n";

}  // namespace common::testing
