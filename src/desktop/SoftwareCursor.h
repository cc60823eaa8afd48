#pragma once
#include <array>
#include <cstdint>

#include "gfx/Display.h"
#include "platform/MouseInput.h"

namespace vx::desktop {

// The mouse as the desktop sees it: the latest position and buttons recorded by the driver's
// event routine, and the 16x16 arrow drawn in software on the displayed page, with the screen
// under it kept in an image block.
class SoftwareCursor : public gfx::PageFlipCursor, public platform::MouseEventRoutine {
 public:
  static constexpr int kSize = 16;
  static constexpr int32_t kCursorKey = 255;  // `CursorKey`
  static constexpr size_t kBufferBytes = 4 + kSize * kSize * 4;

  struct MouseState {
    uint16_t x = 0, y = 0, buttons = 0;
  };
  struct DrawnAt {
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  };

  SoftwareCursor(platform::MouseInput& mouse, gfx::Display& display)
      : mouse_(mouse), display_(display) {}

  void MouseEventHandler(uint16_t x, uint16_t y, uint16_t buttons) override;
  int16_t GetMouseX() const { return int16_t(state_.x); }
  int16_t GetMouseY() const { return int16_t(state_.y); }
  int16_t GetMouseButtons() const { return int16_t(state_.buttons); }
  void SetMousePosition(int16_t x, int16_t y);

  void HideCursor();
  void ShowCursor();
  void UpdateCursor();
  void BuildDefaultCursor();

  // A new video mode cleared the screen: nothing is drawn any more, and the arrow is built
  // anew for the new depth at the next show.
  void modeChanged();

  // The page flip's hand-over (gfx::PageFlipCursor).
  bool cursorVisible() const override { return cursorVisible_; }
  void handOver() override;
  void eraseFromOldPage(uint16_t oldDisplayStartY) override;

  // `CursorNeedsBuild`: set by every mode set.
  bool cursorNeedsBuild() const {
    return cursorNeedsBuild_ || builtForMode_ != display_.modeSetCount();
  }
  const DrawnAt& cursorDrawnAt() const { return cursorDrawnAt_; }
  const MouseState& mouseState() const { return state_; }
  using Buffer = std::array<uint8_t, kBufferBytes>;
  const std::array<Buffer, 3>& cursorBuffers() const { return cursorBuffers_; }

 private:
  // Runs a drawing with the displayed page as the target and the given key colour, then puts
  // the drawing origin and the key colour back.
  template <class Draw>
  void onDisplayedPage(int32_t key, uint16_t originY, Draw draw);
  void drawAt(int16_t x, int16_t y);
  void putBack(const Buffer& buffer, const DrawnAt& at, uint16_t originY);

  platform::MouseInput& mouse_;
  gfx::Display& display_;
  MouseState state_;
  std::array<Buffer, 3> cursorBuffers_{};  // `CursorBuffers`: image, under the cursor, flip spare
  bool cursorVisible_ = false;
  bool cursorNeedsBuild_ = true;
  uint32_t builtForMode_ = 0;  // the display's mode-set count the arrow was built for
  DrawnAt cursorDrawnAt_;
  DrawnAt flipSpareAt_;
};

}  // namespace vx::desktop
