#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/Announcer.h"
#include "host/DesktopView.h"
#include "host/HighContrast.h"
#include "host/MouseKeys.h"
#include "host/MouseQueue.h"
#include "host/web/WebKeys.h"

namespace vx::machine {
class Machine;
}

namespace vx::host {

// The page's switches for those who cannot see the screen or hold a mouse, and what they do
// in the module: with `speak`, the desktop is looked at between passes (as AnnouncingHooks
// does) and the text screen after every slice, and what changed is said (for the page's live region) and
// described (for the page's tree of windows and buttons beside the canvas); with `mouseKeys`
// the keys move and press the emulated mouse on the desktop; with `highContrast` the frames
// are in high contrast. Off, none of it costs anything.
class WebAccess {
 public:
  struct Switches {
    bool speak = false;
    bool mouseKeys = false;
    bool highContrast = false;
  };

  explicit WebAccess(const desktop::Desktop* desktop);

  void set(Switches switches) { switches_ = switches; }
  const Switches& switches() const { return switches_; }

  // A key for the mouse (mouse keys on, the desktop shown): queued; true when it was taken.
  bool key(const WebKeyEvent& event, const WebModifiers& modifiers, const machine::Machine& machine,
           MouseQueue& queue);
  // A press of the button `id` (or, for 0, of the title bar of window `window`), as a hand
  // gives it: the pointer onto it, the button down and up. False when it cannot be reached.
  bool press(int id, int window, const machine::Machine& machine, MouseQueue& queue);
  // Before a pass; true when the desktop is to be looked at before the next pass too (it
  // changed, or the mouse reported: a press may come and go within a step or two).
  bool beforePass(const machine::Machine& machine);
  // What was said since the last call, a line each (the text screen looked at now).
  std::string takeSaid(const machine::Machine& machine);
  // The desktop and the text screen as JSON, when they changed since the last call.
  std::optional<std::string> takeDescription(const machine::Machine& machine);
  // The picture to show: `picture`, or its high contrast.
  const RgbImage& shown(const RgbImage& picture);

 private:
  std::optional<DesktopView> desktop_;
  Switches switches_;
  Announcer announcer_;
  std::vector<std::string> said_;
  std::string described_;
  MouseKeys keys_;
  HighContrast contrast_;
  RgbImage contrastPicture_;
};

}  // namespace vx::host
