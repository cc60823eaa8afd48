#pragma once
#include <cstdint>

namespace vx::core {

// What the main loop tells the front end, and asks it. The front end implements it.
class RunHooks {
 public:
  virtual ~RunHooks() = default;
  // Just before scheduler pass `pass` (counted from 1) runs: replayed input is applied here.
  virtual void beforePass(uint64_t pass) { (void)pass; }
  // Whether the user can still do something (a window is open, replay events are left).
  // Asked when no script runs any more while the desktop is active.
  virtual bool userCanAct() { return false; }
};

}  // namespace vx::core
