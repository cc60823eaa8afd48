#pragma once
#include <csignal>
#include <string_view>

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
  // `stopFlag` is raised by the signal handlers; it may be null.
  explicit StandardOutput(const volatile std::sig_atomic_t* stopFlag);

  void write(std::string_view text);
  void flush();
  bool failed() const { return error_ != 0; }

 private:
  bool stopped() const { return stopFlag_ != nullptr && *stopFlag_ != 0; }
  bool waitUntilWritable() const;
  void fail(int error);

  const volatile std::sig_atomic_t* stopFlag_;
  bool terminal_;
  int error_ = 0;  // errno of the first failed write
};

}  // namespace vx::host
