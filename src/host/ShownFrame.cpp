/*
 * Decides whether a new picture is due by comparing a key of what shapes it with the key of the
 * last one given out, and renders only when they differ or the caller insists.
 */
#include "host/ShownFrame.h"

#include "machine/Machine.h"

namespace vx::host {

ShownFrame::Key ShownFrame::keyAt(double seconds) const {
  const auto& screen = machine_.textScreen();
  Key key;
  key.screenChanges = machine_.video().shownScreenChanges();
  // Otherwise these fields keep their defaults, so blinking never forces a redraw of graphics.
  if (machine_.video().showsText()) {
    key.cursorRow = screen.cursorRow();
    key.cursorColumn = screen.cursorColumn();
    key.cursorVisible = screen.cursorVisible();
    key.blink = blinkPhaseAt(seconds);
  }
  return key;
}

const RgbImage* ShownFrame::changed(double seconds, bool again) {
  const Key key = keyAt(seconds);
  if (anyShown_ && key == shown_ && !again) return nullptr;
  anyShown_ = true;
  shown_ = key;
  const RgbImage& picture = screen();
  if (!machine_.video().showsText()) return &picture;
  // Blinking is drawn on a copy, which leaves lastScreen plain.
  textPicture_ = picture;
  applyTextBlink(textPicture_, machine_.textScreen(), key.blink);
  return &textPicture_;
}

}  // namespace vx::host
