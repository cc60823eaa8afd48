#pragma once
#include <string_view>

#include "host/StopSignal.h"

namespace vx::host {

// Standard output as the headless front end writes it: through stdio, but when it is a pipe
// (or a file, a socket) never flushed by stdio itself. The front end flushes it, a pipe's
// buffer at a time and only once the output can take that much, so a reader who stops reading
// holds the program up only until the user asks it to stop; the output still waiting then is
// dropped. A terminal is written as stdio writes it.
//
// Output that nobody can take any more (a closed pipe: EPIPE), or any other failed write,
// is a failure; one other than a closed pipe is reported on standard error.
class StandardOutput {
 public:
  explicit StandardOutput(StopSignal stop);

  void write(std::string_view text);
  void flush();
  bool failed() const { return error_ != 0; }

 private:
  bool stopped() const { return stop_.raised(); }
  bool waitUntilWritable() const;
  void fail(int error);

  StopSignal stop_;
  bool terminal_;
  int error_ = 0;  // errno of the first failed write
};

}  // namespace vx::host
