#pragma once
#include <thread>

#include "host/StopSignal.h"

namespace vx::host {

// SDL's wait for events goes on after a signal until its time is up (up to a second), and a
// handler may not touch SDL. A thread of its own, which takes no signals (they still interrupt
// the main thread's calls), waits on the stop's pipe instead and then pushes an event at SDL,
// so that the wait returns and the front end sees the stop at once.
class StopWake {
 public:
  explicit StopWake(int stopPipe);  // does nothing without a pipe
  ~StopWake();
  StopWake(const StopWake&) = delete;
  StopWake& operator=(const StopWake&) = delete;

 private:
  void watch(int stopPipe);

  int quit_[2] = {-1, -1};  // written by the destructor: the thread ends without a stop
  std::thread thread_;
};

}  // namespace vx::host
