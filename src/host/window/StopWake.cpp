#include "host/window/StopWake.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace vx::host {

StopWake::StopWake(int stopPipe) {
  if (stopPipe < 0 || pipe2(quit_, O_CLOEXEC) != 0) return;
  // The thread starts with every signal blocked: they stay the main thread's.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  try {
    thread_ = std::thread(&StopWake::watch, this, stopPipe);
  } catch (const std::system_error&) {
    // No thread: a stop is then seen when SDL's wait ends.
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

StopWake::~StopWake() {
  if (thread_.joinable()) {
    [[maybe_unused]] ssize_t written = write(quit_[1], "", 1);
    thread_.join();
  }
  for (int fd : quit_)
    if (fd >= 0) close(fd);
}

// The stop's byte is left in the pipe: the stop is for good.
void StopWake::watch(int stopPipe) {
  pollfd watched[2] = {{stopPipe, POLLIN, 0}, {quit_[0], POLLIN, 0}};
  while (poll(watched, 2, -1) < 0 && errno == EINTR) {
  }
  if ((watched[0].revents & POLLIN) == 0) return;
  SDL_Event wake{};
  wake.type = SDL_USEREVENT;
  SDL_PushEvent(&wake);
}

}  // namespace vx::host
