#pragma once
// Giving the terminal back at every end. The reset bytes and the saved modes
// are prepared beforehand, so a signal handler can put the terminal back with
// two system calls. Signals that should end the reader, the window size and
// job control arrive as bytes on a self-pipe that the input wait watches.

#include <termios.h>

#include <string>

namespace term {

// Installs the handlers once; returns the read end of the self-pipe. Each byte
// on it is the number of a signal that arrived.
int InstallSignalHandlers();
// What RestoreTerminal writes and puts back from now on.
void SetRestore(int inFd, int outFd, const termios& saved, const std::string& reset);
// Nothing to restore any more (done normally).
void ClearRestore();
// Async-signal-safe: writes the reset and puts the saved modes back.
void RestoreTerminal();
// The first signal that asked the reader to end, or 0.
int EndSignal();
// Ends the process as that signal would, the terminal already restored.
[[noreturn]] void EndBySignal(int sig);

}  // namespace term
