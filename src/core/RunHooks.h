#pragma once
#include <cstdint>
#include <limits>
#include <string>

namespace vx::core {

// The front end's answer before a pass.
struct PassPlan {
  bool stop = false;  // the user asked the program to stop (Ctrl+C, SIGTERM, a closed window)
  // The pass before which the front end wants to be called at the latest (a replayed event's);
  // the main loop calls it between passes anyway, a few times a millisecond.
  uint64_t nextCall = std::numeric_limits<uint64_t>::max();
};

// How a run ended.
struct RunEnding {
  enum class Way {
    System,        // the "system" statement
    NoScriptLeft,  // the last script ended (or, on the desktop, nobody could act any more)
    Fatal,         // a fatal error; `message` is its report with the script and line
    LoadFailed,    // the first script could not be loaded
    Stopped,       // a stop: the user, a signal, the pass limit, a wait that could never end
  };
  Way way = Way::System;
  int status = 0;  // the exit status
  std::string message;
  uint64_t passes = 0;  // the passes run
};

// What the main loop tells the front end, and asks it. The front end implements it. Like the
// machine's host link, it reports a stop by its answer and never throws: the main loop ends
// the program.
class RunHooks {
 public:
  virtual ~RunHooks() = default;
  // Just before scheduler pass `pass` (counted from 1) runs, whenever the main loop looks up
  // between passes: replayed input is applied here, a stop is reported, a window keeps its
  // frames and events going.
  virtual PassPlan beforePass(uint64_t) { return {}; }
  // Whether the user can still do something (a window is open, replay events are left).
  // Asked when no script runs any more while the desktop is active.
  virtual bool userCanAct() { return false; }
  // Whether the user asked the program to stop (a signal, a closed window, output that nobody
  // takes). A stop wins over whatever the program did after it came.
  virtual bool stopRequested() const { return false; }
  // Whether anything can still arrive from outside: a key, the mouse, a replayed event, a
  // closed window. A run whose scripts only poll, and read nothing of the clock, ends (status
  // 4) when nothing can.
  virtual bool inputPossible() { return userCanAct(); }
  // The idle wait: returns when input may have arrived (delivered before it returns), when a
  // stop was asked for, or after `seconds` at the latest.
  virtual void waitForInput(double /*seconds*/) {}
  // A wait inside a statement or a desktop step (a port, the retrace): returns after `seconds`
  // (infinity: none), as closely as the host's clock allows, or earlier when a stop was asked
  // for or input came (delivered before it returns). Replayed input, which comes by pass
  // number, does not end it: the pass waits.
  virtual void waitInStatement(double /*seconds*/) {}
  // Whether the main loop may block in the front end's waits for a key (the native front
  // ends). A page cannot: the prompt for the first script's name and "Press any key to exit"
  // then end their slices (End::Idle, for as long as no key comes) and go on in the next.
  virtual bool waitsInPlace() const { return true; }
  // Once, as soon as the run's outcome is known and while the screen still shows it: before
  // the clean-up returns to text mode, and before the wait for a key of the endings that wait
  // for one ("Press any key to exit").
  virtual void runEnded(const RunEnding&) {}
  // A fatal error, just before it is reported, while every script is as the error left it
  // (the running line's place is still known): a debugger stops here. It must not throw.
  virtual void fatalErrorComes(const std::string& /*message*/) noexcept {}
};

}  // namespace vx::core
