#pragma once
// Entry, start-up checks, error exit and shutdown.

#include <cstdint>

struct SavedConsoleState {
  uint16_t cursorColumn = 1;
  uint16_t cursorRow = 1;
  uint16_t cursorShape = 0x0607;
  uint8_t attr = 0x07;
};
struct ShellState {
  SavedConsoleState SavedConsole;   // what shutdown puts back
  bool ErrorExitInstalled = false;  // set by set-up once the error box may be shown
};
extern ShellState Shell;
// The reader's names for them.
inline SavedConsoleState& SavedConsole = Shell.SavedConsole;
inline bool& ErrorExitInstalled = Shell.ErrorExitInstalled;

// Runs the whole reader; returns the exit status.
int Main();
void Shutdown();
void ErrorExit();
bool VgaPresent();
void InstallErrorExit();
// Fresh shell state for tests.
void ResetShellState();
// Fresh state of every part of the program, as at the start of a run (for
// tests, tools and benchmarks that run the reader more than once).
void ResetProgramState();
