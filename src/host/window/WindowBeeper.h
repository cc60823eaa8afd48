#pragma once
#include <SDL.h>

namespace vx::host {

// The speaker's beep as a short tone. The audio device is opened at the first beep; without
// one the beep is silent.
class WindowBeeper {
 public:
  WindowBeeper() = default;
  WindowBeeper(const WindowBeeper&) = delete;
  WindowBeeper& operator=(const WindowBeeper&) = delete;
  ~WindowBeeper();

  void beep();

 private:
  bool open();

  SDL_AudioDeviceID device_ = 0;
  bool unavailable_ = false;
  int sampleRate_ = 0;
};

}  // namespace vx::host
