#pragma once
#include <cstdint>

namespace vx::core {

// The front end's answer before a pass.
struct PassPlan {
  bool stop = false;      // the user asked the program to stop (Ctrl+C, SIGTERM, a closed window)
  uint64_t nextCall = 0;  // the pass before which the front end wants to be called again
};

// What the main loop tells the front end, and asks it. The front end implements it. Like the
// machine's host link, it reports a stop by its answer and never throws: the main loop ends
// the program.
class RunHooks {
 public:
  virtual ~RunHooks() = default;
  // Just before scheduler pass `pass` (counted from 1) runs: replayed input is applied here.
  // The next call is at most a few hundred passes on, so that the front end still sees Ctrl+C.
  virtual PassPlan beforePass(uint64_t pass) { return {false, pass + 1}; }
  // Whether the user can still do something (a window is open, replay events are left).
  // Asked when no script runs any more while the desktop is active.
  virtual bool userCanAct() { return false; }
  // Whether the user asked the program to stop (a signal, a closed window, output that nobody
  // takes). A stop wins over whatever the program did after it came.
  virtual bool stopRequested() const { return false; }
};

}  // namespace vx::core
