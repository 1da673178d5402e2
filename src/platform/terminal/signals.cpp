/*
 * Puts the terminal back in order however the process ends or stops, and passes signals to the
 * input reader through a pipe. SetRestore stores the settings and reset bytes, and RestoreTerminal
 * applies them from the handlers and at exit. An end signal first only notifies the reader, which
 * then has a few seconds to shut down; a second one or the alarm ends the process.
 */
#include "platform/terminal/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace term {

namespace {

constexpr size_t kResetMax = 256;
char gReset[kResetMax];
volatile sig_atomic_t gResetLen = 0;
termios gSaved;
volatile sig_atomic_t gHaveSaved = 0;
int gIn = -1, gOut = -1;
int gPipe[2] = {-1, -1};
volatile sig_atomic_t gEndSignal = 0;
bool gInstalled = false;
// The reader gets this long to shut down after an end signal.
constexpr unsigned kEndGraceSeconds = 3;

// Retries when interrupted but gives up on any other error, so a dead terminal cannot hold up the
// exit.
void WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w, n -= size_t(w);
  }
}

void Notify(int sig) {
  int saved = errno;
  char b = char(sig);
  // The pipe does not block: if it is full the byte is lost, but the handler does not hang.
  if (gPipe[1] >= 0) (void)!write(gPipe[1], &b, 1);
  errno = saved;
}

void OnEnd(int sig) {
  if (gEndSignal != 0) {
    // Asked twice: no more waiting for the reader.
    RestoreTerminal();
    EndBySignal(sig);
  }
  gEndSignal = sig;
  alarm(kEndGraceSeconds);
  Notify(sig);
}

void OnAlarm(int) {
  RestoreTerminal();
  EndBySignal(gEndSignal ? int(gEndSignal) : SIGTERM);
}

// Raising the signal again under its default action lets the process end by the original signal.
void OnCrash(int sig) {
  RestoreTerminal();
  signal(sig, SIG_DFL);
  raise(sig);
}

void OnStop(int) {
  int saved = errno;
  RestoreTerminal();
  // SIGSTOP cannot be caught, so the process halts here and goes on with the next line when
  // continued.
  kill(getpid(), SIGSTOP);
  // Continued: the input wait sets the terminal up again.
  Notify(SIGCONT);
  errno = saved;
}

void AtExit() {
  RestoreTerminal();
}

void Handle(int sig, void (*fn)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = fn;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, nullptr);
}

}  // namespace

// Later calls only return the pipe's read end, which is -1 if the pipe could not be made.
int InstallSignalHandlers() {
  if (gInstalled) return gPipe[0];
  gInstalled = true;
  if (pipe2(gPipe, O_NONBLOCK | O_CLOEXEC) != 0) gPipe[0] = gPipe[1] = -1;
  // Lets the crash handlers run even when the normal stack has overflowed.
  static char altStack[64 * 1024];
  stack_t ss{};
  ss.ss_sp = altStack;
  ss.ss_size = sizeof altStack;
  sigaltstack(&ss, nullptr);
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) Handle(sig, OnEnd, SA_RESTART);
  Handle(SIGALRM, OnAlarm, SA_RESTART);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ})
    Handle(sig, OnCrash, SA_ONSTACK | SA_NODEFER | SA_RESETHAND);
  Handle(SIGWINCH, Notify, SA_RESTART);
  Handle(SIGCONT, Notify, SA_RESTART);
  Handle(SIGTSTP, OnStop, SA_RESTART);
  Handle(SIGTTIN, OnStop, SA_RESTART);
  Handle(SIGTTOU, OnStop, SA_RESTART);
  std::atexit(AtExit);
  return gPipe[0];
}

void SetRestore(int inFd, int outFd, const termios& saved, const std::string& reset) {
  // Both flags are cleared first and set last, so a signal arriving in between does not use
  // half-copied data.
  gResetLen = 0;
  gHaveSaved = 0;
  gIn = inFd, gOut = outFd;
  gSaved = saved;
  // Reset bytes beyond 256 are cut off.
  size_t n = reset.size() < kResetMax ? reset.size() : kResetMax;
  std::memcpy(gReset, reset.data(), n);
  gHaveSaved = 1;
  gResetLen = sig_atomic_t(n);
}

void ClearRestore() {
  gResetLen = 0;
  gHaveSaved = 0;
}

// Keeps what is stored, so it may run more than once. errno is preserved for the code a handler
// interrupted.
void RestoreTerminal() {
  int saved = errno;
  if (gResetLen > 0 && gOut >= 0) WriteAll(gOut, gReset, size_t(gResetLen));
  if (gHaveSaved && gIn >= 0) tcsetattr(gIn, TCSANOW, &gSaved);
  errno = saved;
}

int EndSignal() {
  return gEndSignal;
}

// Callers restore the terminal first, since neither raise nor _exit runs the exit handler.
void EndBySignal(int sig) {
  if (sig != SIGQUIT) {
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    // Inside its own handler the signal is blocked, and raise would only leave it pending.
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
  }
  // SIGQUIT comes straight here and exits with 131, which avoids the core dump of its default
  // action.
  _exit(128 + sig);
}

}  // namespace term
