#pragma once

namespace vx::host {

// While it lives, what is written to standard error goes nowhere. The display, sound and input
// libraries behind SDL write their own diagnostics there (a display that cannot be reached, a
// missing XDG_RUNTIME_DIR, a sound card that is not there), which are no messages of VORANEX:
// a failure that matters comes back through SDL_GetError, and VORANEX reports it itself.
class QuietStandardError {
 public:
  QuietStandardError();
  ~QuietStandardError();
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace vx::host
