#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "core/RunHooks.h"
#include "host/ShownFrame.h"
#include "host/web/WebKeys.h"
#include "machine/HostLink.h"

namespace vx::machine {
class Machine;
}

namespace vx::host {

// A frame for the page's canvas: RGBA bytes, rows top to bottom.
struct WebFrame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// The front end in a browser page. The page runs the main loop in slices and hands over, between
// them, what the visitor did on the canvas: keys go into the keyboard buffer at once, the
// mouse reaches the mouse driver before the next pass (a second change of the buttons only
// before the pass after, since the desktop reads the latest buttons once a step). The page
// takes the frames and shows them. A page cannot block: a wait for a key inside a statement
// ends as when no key can come. The page's Stop ends the run at the next look between passes,
// as a closed window does.
class WebHost : public machine::HostLink, public core::RunHooks {
 public:
  explicit WebHost(machine::Machine& machine);
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // What the visitor did.
  void key(const WebKeyEvent& event);
  // The pointer over the screen's pixel (x, y) with the buttons held (bit 0 left, 1 right, 2
  // middle).
  void mouse(int x, int y, uint16_t buttons);
  // The page lost the keyboard: no modifier key stays held.
  void focusLost();
  void requestStop() { stop_ = true; }

  // The frame when something it shows has changed since the last one taken (or always, with
  // `again`); nullptr otherwise. `seconds` counts from the run's start, for the blinking.
  const WebFrame* takeFrame(double seconds, bool again = false);
  // Input handed over and not yet delivered to the emulated PC (mouse events waiting a pass).
  size_t inputWaiting() const { return mouseWaiting_.size(); }

  // HostLink
  bool service() override { return !stop_; }
  bool awaitInput() override { return false; }
  // RunHooks
  core::PassPlan beforePass(uint64_t pass) override;
  bool userCanAct() override { return !stop_; }

 private:
  struct MouseEvent {
    int x, y;
    uint16_t buttons;
  };

  machine::Machine& machine_;
  WebModifiers modifiers_;
  std::deque<MouseEvent> mouseWaiting_;
  uint16_t buttons_ = 0;          // as last delivered
  uint64_t upcomingPass_ = 0;     // the pass the main loop runs next
  bool buttonDelivered_ = false;  // a button change was handed on before that pass
  ShownFrame shown_;
  WebFrame frame_;
  bool stop_ = false;
};

}  // namespace vx::host
