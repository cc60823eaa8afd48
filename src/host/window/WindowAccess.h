#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "host/DesktopView.h"
#include "host/FrameRenderer.h"
#include "host/HighContrast.h"
#include "host/MouseKeys.h"
#include "host/MouseQueue.h"
#include "host/Viewport.h"

struct SDL_Keysym;

namespace vx::machine {
class Machine;
}

namespace vx::host {

// What the window does for those who cannot see the screen well or hold a mouse: mouse keys
// on the desktop (Ctrl+F7 switches them), the screen in high contrast (Ctrl+F8), and a zoom
// beyond the window's own scale (Ctrl+Plus, Ctrl+Minus, Ctrl+0 back) that keeps whole pixels
// and follows the pointer or the text cursor. None of it changes what the scripts see.
class WindowAccess {
 public:
  WindowAccess(const desktop::Desktop* desktop, bool mouseKeys, bool highContrast);
  // A run's desktop (the next run has its own); what its keys left waiting is dropped.
  void setDesktop(const desktop::Desktop* desktop);

  // The window's own keys of these; true when the key was one, with `note` saying what it did.
  bool ownKey(const SDL_Keysym& key, bool first, std::string& note);
  // A key that moves or presses the mouse; true when it was taken from the scripts.
  bool mouseKey(const SDL_Keysym& key, machine::Machine& machine);
  // Whether text typed (a Space that mouse keys took) is dropped.
  bool dropsText(const char* text);
  // Before a pass: the mouse reports of the keys go on; true while some wait.
  bool beforePass(uint64_t pass, machine::Machine& machine);

  // The picture to show: `picture`, or its high contrast.
  const RgbImage& shown(const RgbImage& picture);
  // Zoom steps above the window's scale (0: none).
  int zoom() const { return zoom_; }
  // Where the picture lies in a window of `width` x `height` pixels at `scale` plus the zoom,
  // following the pointer (on the desktop) or the text cursor.
  Viewport zoomed(int width, int height, const RgbImage& picture, int scale, const machine::Machine& machine);

 private:
  std::optional<DesktopView> desktop_;
  bool mouseKeys_;
  bool highContrast_;
  int zoom_ = 0;
  MouseKeys keys_;
  MouseQueue queue_;
  bool dropSpace_ = false;
  HighContrast contrast_;
  RgbImage contrastPicture_;
  Viewport zoomed_;
};

}  // namespace vx::host
