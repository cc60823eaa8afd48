#include "Signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

namespace vx::app {

namespace {

// The state a signal handler can reach: the flag, and the pipe that wakes a waiting thread.
volatile std::sig_atomic_t stopSignal = 0;
int stopPipe[2] = {-1, -1};

void requestStop(int signal) {
  stopSignal = signal;
  if (stopPipe[1] >= 0) {
    const int savedErrno = errno;
    [[maybe_unused]] ssize_t written = write(stopPipe[1], "", 1);  // a full pipe wakes its reader already
    errno = savedErrno;
  }
}

// --debug: Ctrl+C asks the debugger for a pause; a second one before the pause comes stops.
volatile std::sig_atomic_t interruptSignal = 0;

void interruptOrStop(int signal) {
  if (interruptSignal != 0) {
    requestStop(signal);
    return;
  }
  interruptSignal = 1;
}

constexpr int kStopSignals[] = {SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,  SIGALRM,
                                SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT};

void handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read or write returns
  sigaction(signal, &action, nullptr);
}

// A signal ignored when the program started stays ignored: nohup's SIGHUP, and SIGINT and
// SIGQUIT of a job a shell started in the background.
void stopOn(int signal) {
  struct sigaction current {};
  if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
  handle(signal, requestStop);
}

}  // namespace

const volatile std::sig_atomic_t* installStopSignals() {
  if (stopPipe[0] < 0 && pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) stopPipe[0] = stopPipe[1] = -1;
  for (int signal : kStopSignals) stopOn(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) stopOn(signal);
  handle(SIGPIPE, SIG_IGN);
  handle(SIGXFSZ, SIG_IGN);
  return &stopSignal;
}

volatile std::sig_atomic_t* pauseOnInterrupt() {
  struct sigaction current {};
  if (sigaction(SIGINT, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return &interruptSignal;
  handle(SIGINT, interruptOrStop);
  return &interruptSignal;
}

int stopSignalPipe() {
  return stopPipe[0];
}

void stopAfter(double seconds) {
  handle(SIGALRM, requestStop);
  itimerval timer{};
  timer.it_value.tv_sec = time_t(seconds);
  timer.it_value.tv_usec = suseconds_t((seconds - double(timer.it_value.tv_sec)) * 1e6);
  if (timer.it_value.tv_sec == 0 && timer.it_value.tv_usec == 0) timer.it_value.tv_usec = 1;
  setitimer(ITIMER_REAL, &timer, nullptr);
}

}  // namespace vx::app
