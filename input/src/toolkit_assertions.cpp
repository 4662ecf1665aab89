/*
 * Replaces the wxWidgets assertion handler with one that writes a single line to stderr.
 */
#include "toolkit_assertions.h"

#include <wx/debug.h>
#include <wx/string.h>

#include <cstdio>
#include <cstdlib>

namespace input::detail {
namespace {

void log_toolkit_assertion(const wxString& file, int line, const wxString& function,
                           const wxString& condition, const wxString& message) {
  // A variadic call converts nothing by itself, hence the casts; the UTF-8 buffers live until the
  // call ends.
  std::fprintf(stderr, "tarnwick: toolkit assertion failed at %s:%d in %s(): %s%s%s\n",
               static_cast<const char*>(file.utf8_str()), line,
               static_cast<const char*>(function.utf8_str()),
               static_cast<const char*>(condition.utf8_str()), message.empty() ? "" : ": ",
               static_cast<const char*>(message.utf8_str()));
  std::fflush(stderr);
#ifndef NDEBUG
  std::abort();
#endif
}

}  // namespace

void route_toolkit_assertions() {
  // The static's initializer runs once, even with concurrent callers, so later calls install
  // nothing.
  static const bool routed = [] {
    wxSetAssertHandler(log_toolkit_assertion);
    return true;
  }();
  (void)routed;
}

}  // namespace input::detail
