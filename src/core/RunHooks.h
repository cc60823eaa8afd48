#pragma once
#include <cstdint>

namespace vx::core {

// What the main loop tells the front end, and asks it. The front end implements it.
class RunHooks {
 public:
  virtual ~RunHooks() = default;
  // Just before scheduler pass `pass` (counted from 1) runs: replayed input is applied here.
  // Returns the next pass before which the front end wants to be called again (at most a
  // few hundred passes on, so that it still sees Ctrl+C).
  virtual uint64_t beforePass(uint64_t pass) { return pass + 1; }
  // Whether the user can still do something (a window is open, replay events are left).
  // Asked when no script runs any more while the desktop is active.
  virtual bool userCanAct() { return false; }
  // Whether the user asked the program to stop (a signal, a closed window, output that nobody
  // takes). A stop wins over whatever the program did after it came.
  virtual bool stopRequested() const { return false; }
};

}  // namespace vx::core
