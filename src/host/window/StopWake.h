#pragma once
#include <csignal>
#include <thread>

namespace vx::host {

// A stop asked for by a signal: the flag the handlers raise, and the read end of a pipe they
// write into at the same moment (-1: none).
struct StopSignal {
  const volatile std::sig_atomic_t* flag = nullptr;
  int pipe = -1;
  bool raised() const { return flag != nullptr && *flag != 0; }
};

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
