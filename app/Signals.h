#pragma once
#include <csignal>

namespace vx::app {

// Makes every signal that would end the program without its clean-up a stop request instead:
// Ctrl+C, SIGTERM, SIGHUP (the terminal closed), SIGQUIT and the other signals whose default
// is to end the process, the real-time ones included. The program then ends as a stop does
// (status 4), deleting its copies. SIGPIPE and SIGXFSZ are ignored: the write they stand for
// fails instead, and a failed write on standard output is a stop as well. A signal that was
// ignored when the program started (nohup, a job started in the background) stays ignored.
//
// The handlers interrupt a blocking call instead of resuming it, so a program blocked on a
// pipe that nobody reads still ends. Returns the flag the handlers raise.
const volatile std::sig_atomic_t* installStopSignals();

// --debug: from now on Ctrl+C (SIGINT) raises the returned flag, which the debugger takes as
// a pause and lowers; a second Ctrl+C before it is taken is a stop as above.
volatile std::sig_atomic_t* pauseOnInterrupt();

// The read end of a pipe the handlers write a byte into as they raise the flag: a thread can
// wait for a stop there. -1 when no pipe could be made.
int stopSignalPipe();

// --timeout: SIGALRM after `seconds` of wall-clock time, a stop as every other (also when
// SIGALRM was ignored at start: the user asked for it).
void stopAfter(double seconds);

}  // namespace vx::app
