#pragma once
#include <csignal>
#include <functional>

namespace vx::host {

// A stop asked for from outside the front end: the flag the signal handlers raise, the read
// end of a pipe they write into at the same moment (-1: none), and any other reason to stop,
// looked at with the flag (--watch: a file the run loaded has changed). That one must be cheap
// to ask, as the flag is: the front ends ask often.
struct StopSignal {
  const volatile std::sig_atomic_t* flag = nullptr;
  int pipe = -1;
  std::function<bool()> also;
  bool signalled() const { return flag != nullptr && *flag != 0; }
  bool raised() const { return signalled() || (also && also()); }
};

}  // namespace vx::host
