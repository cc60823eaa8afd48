#pragma once
#include "host/FrameRenderer.h"
#include "host/TextBlink.h"

namespace vx::machine {
class Machine;
}

namespace vx::host {

// The picture a front end shows, built only when something it shows has changed: the
// adapter's count of what may change its picture and, on the text screen, the cursor's place
// and the blinking (drawn onto the text screen's picture).
class ShownFrame {
 public:
  explicit ShownFrame(const machine::Machine& machine) : machine_(machine), renderer_(machine) {}

  // The picture at `seconds` (counted from the front end's start, for the blinking), or
  // nullptr when it is the one given last and `again` is false. Valid until the next call.
  const RgbImage* changed(double seconds, bool again = false);
  // The picture of the emulated screen now, without the cursor and the blinking (for captures
  // and recordings). Valid until the next call of either.
  const RgbImage& screen() { return *(plain_ = &renderer_.render()); }
  // The picture of the emulated screen now, given away: for one that lasts (the ending's),
  // made without a copy.
  RgbImage takeScreen() {
    renderer_.render();
    plain_ = nullptr;
    return renderer_.take();
  }
  // The picture `changed` or `screen` made last, without the cursor and the blinking.
  const RgbImage& lastScreen() const { return *plain_; }

 private:
  struct Key {
    uint64_t screenChanges = 0;
    int cursorRow = 0, cursorColumn = 0;
    bool cursorVisible = false;
    BlinkPhase blink;
    bool operator==(const Key&) const = default;
  };
  Key keyAt(double seconds) const;

  const machine::Machine& machine_;
  FrameRenderer renderer_;
  RgbImage textPicture_;
  const RgbImage* plain_ = nullptr;
  Key shown_;
  bool anyShown_ = false;
};

}  // namespace vx::host
