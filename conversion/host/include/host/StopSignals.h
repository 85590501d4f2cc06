// Ctrl-C and its kin stop a program that converts cleanly: the signal
// (POSIX: SIGINT, SIGTERM, SIGHUP; Windows: the console's Ctrl-C,
// Ctrl-Break and close events) only notes that the user asked to stop; a
// run whose StopRequested asks StopSignal() sees it between pieces of
// records, before it puts its table in place and while it waits for
// another run into the same folder, removes its temporary file and leaves
// the target as it was.
#pragma once

namespace host {

// Installs the handlers. A signal ignored when the program started (as
// under nohup) stays ignored.
void CatchStopSignals();

// The number of the signal that asked to stop, 0 while none did. On
// Windows: Ctrl-C is SIGINT (2), Ctrl-Break SIGBREAK (21) and closing the
// console, logging off or shutting down SIGHUP (1).
int StopSignal();

// The exit status after a stop: 128 + the signal's number.
inline int StopExitStatus() { return 128 + StopSignal(); }

// Called once the program has cleaned up after a stop, just before it
// exits: Windows ends a program whose console is closed as soon as its
// handler returns, so the handler waits for this.
void StopHandled();

}  // namespace host
