#include "host/StandardOutput.h"

#include <poll.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <system_error>

namespace vx::host {

StandardOutput::StandardOutput(StopSignal stop) : stop_(std::move(stop)), terminal_(isatty(STDOUT_FILENO) != 0) {}

void StandardOutput::write(std::string_view text) {
  if (failed()) return;
  // Flushed before stdio's buffer would overflow: stdio flushes a full buffer itself, and
  // that write could wait for ever.
  const size_t pending = __fpending(stdout);
  if (!terminal_ && pending > 0 && pending + text.size() > __fbufsize(stdout)) flush();
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) fail(errno);
}

void StandardOutput::flush() {
  if (failed() || __fpending(stdout) == 0) return;
  if (!terminal_ && !waitUntilWritable()) {
    __fpurge(stdout);  // stopped while nobody read: what waits is dropped
    return;
  }
  if (std::fflush(stdout) != 0) fail(errno);
}

// A pipe that polls writable takes a buffer's worth (PIPE_BUF, stdio's buffer for a pipe)
// without waiting. The wait looks for a stop every few milliseconds: a signal that came just
// before it would not interrupt it.
bool StandardOutput::waitUntilWritable() const {
  constexpr int kMillisecondsBetweenLooks = 20;
  pollfd fd{STDOUT_FILENO, POLLOUT, 0};
  while (!stopped())
    if (poll(&fd, 1, kMillisecondsBetweenLooks) > 0) return true;  // writable, or the write fails
  return false;
}

void StandardOutput::fail(int error) {
  if (error_ != 0) return;
  error_ = error != 0 ? error : EIO;
  if (error_ != EPIPE && !stopped())
    std::cerr << "voranex: cannot write to standard output: "
              << std::system_category().message(error_) << std::endl;
  __fpurge(stdout);
}

}  // namespace vx::host
