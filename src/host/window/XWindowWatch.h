#pragma once
#include <memory>

struct SDL_Window;

namespace vx::host {

// Under X11, what SDL does not tell of its window, seen through a connection of its own to
// the display:
// - the window destroyed by another client (xdotool windowclose): SDL reports nothing (the
//   errors of its later calls on the window are dropped: ignoreErrorsOfGoneWindows);
// - presses of the physical keys Ctrl+Alt+F5, in the X server's raw key events (the keys as
//   the keyboard sends them, Ctrl and Alt followed there too): the server keeps Ctrl+Alt+F5
//   for a console switch (its keyboard map says so) and never hands the key to a window, but
//   its raw events still show it.
class XWindowWatch {
 public:
  // Nothing when the window is not shown through X11 or the libraries are missing.
  static std::unique_ptr<XWindowWatch> open(SDL_Window* window);
  ~XWindowWatch();
  XWindowWatch(const XWindowWatch&) = delete;
  XWindowWatch& operator=(const XWindowWatch&) = delete;

  struct Seen {
    bool destroyed = false;
    int ctrlAltF5Presses = 0;  // first presses of F5 while Ctrl and Alt are held, not repeats
  };
  // What came since the last call; never blocks.
  Seen poll();
  // Whether those presses are seen (the server has raw key events).
  bool seesCtrlAltF5() const { return xiOpcode_ >= 0; }

 private:
  struct Library;
  XWindowWatch() = default;

  std::unique_ptr<Library> x_;
  void* display_ = nullptr;
  unsigned long window_ = 0;
  int xiOpcode_ = -1;
  int f5Keycode_ = 0;
  int modifierKeycodes_[4] = {};  // left and right Ctrl, left and right Alt
  bool modifierHeld_[4] = {};
  bool destroyed_ = false;
  bool lost_ = false;  // the connection is broken: nothing more is read
};

}  // namespace vx::host
