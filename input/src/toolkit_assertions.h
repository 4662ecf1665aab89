#pragma once
// Where the toolkit's assertions go. The toolkit's own handler opens a modal dialog, which under
// a private X server, or for a player who cannot see it, nobody closes: the process would hang.

namespace input::detail {

// Routes every toolkit assertion of the process to standard error, once per process, so that a
// handler a caller installs afterwards (a test's own) stays in place. A build with assertions of
// its own (no NDEBUG: the test build) then ends the process, so the run that met the assertion
// fails; the player's build logs it and plays on.
void route_toolkit_assertions();

}  // namespace input::detail
