#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vx::platform {
class Platform;
}

namespace vx::gfx {

// An unsigned 32-bit colour whose layout depends on the depth: a palette index in the low
// byte (8 bits); red in bits 16-23, green in 8-15, blue in 0-7 otherwise.
using ColourValue = uint32_t;

// What the page flip needs from the mouse cursor (the desktop's software cursor implements
// it): a visible cursor is carried over to the page about to be shown.
class PageFlipCursor {
 public:
  virtual ~PageFlipCursor() = default;
  virtual bool cursorVisible() const = 0;
  // Copies the saved background into the flip-spare block, clears the visible flag without
  // touching the screen, and shows the cursor again (now on the new displayed page).
  virtual void handOver() = 0;
  // After the new page is shown: puts the flip-spare block back at the old drawn position,
  // drawing with the origin at the old display start and no key colour.
  virtual void eraseFromOldPage(uint16_t oldDisplayStartY) = 0;
};

// The `DisplayContext` and every drawing operation over the adapter's banked frame buffer:
// mode selection, pixels, spans, lines, boxes, fills, pages, colours, ROM-font text and
// image blocks. All video memory is reached through the 64 KB window at A000:0000.
class Display {
 public:
  explicit Display(platform::Platform& platform);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Mode selection. SelectVesaMode returns only on success; on failure it returns to text
  // mode and ends the program with its fatal message (throws platform::RuntimeError).
  bool DetectVesa();
  void SelectVesaMode(int16_t width, int16_t height, int16_t depth);
  void SetDisplayMode(uint16_t mode);
  void ReturnToTextMode();

  // Primitives. Coordinates are signed 16-bit, relative to the drawing page.
  void SetWindowPosition(uint16_t window);
  void DrawPixel(int16_t x, int16_t y, ColourValue colour);
  void DrawHLine(int16_t y, int16_t xa, int16_t xb, ColourValue colour);
  void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ColourValue colour, uint16_t style);
  void DrawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ColourValue colour);
  void FillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ColourValue colour);
  void ClearView(ColourValue colour);
  void SelectDrawPage(int16_t page);
  void ShowPage(int16_t page);
  void SetWideStores(int on);
  uint16_t GetBitsPerPixel() const;
  uint16_t GetBytesPerLine() const;

  // Colours.
  void SetPixelFormat(int code);
  ColourValue RgbToColour(int16_t red, int16_t green, int16_t blue) const;
  uint32_t RgbToPixel(int16_t red, int16_t green, int16_t blue) const;
  // A script colour number: itself (sign-widened) on an 8-bit desktop or below 1; otherwise
  // the palette file's record. `ScreenBits` is the desktop's depth (set by the desktop).
  ColourValue MapColour(int16_t colourNumber);
  void setScreenBits(int16_t bits) { screenBits_ = bits; }

  // Text in the ROM font.
  void SelectRomFont(int code);
  void DrawText(int16_t x, int16_t y, const uint8_t* zeroEndedText, ColourValue foreground,
                ColourValue background);
  void PrintText(int16_t x, int16_t y, std::string_view text, ColourValue foreground,
                 ColourValue background);

  // Image blocks: a header of two 16-bit words (width - 1, height - 1), then the pixel rows.
  uint32_t ImageBlockSize(uint16_t width, uint16_t height) const;
  void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* block);
  void PutImage(int16_t x, int16_t y, const uint8_t* block);
  int32_t keyColour() const { return keyColour_; }
  void setKeyColour(int32_t key) { keyColour_ = key; }

  // Context fields that the desktop, the cursor, the store and the picture code read.
  uint16_t width() const { return width_; }
  uint16_t height() const { return height_; }
  uint16_t pitch() const { return pitch_; }
  uint16_t bytesPerPixel() const { return bytesPerPixel_; }
  uint16_t numberOfImagePages() const { return pages_; }
  int16_t drawingPage() const { return drawingPage_; }
  int16_t shownPage() const { return shownPage_; }
  uint16_t displayStartY() const { return displayStartY_; }
  uint16_t originY() const { return originY_; }
  void setOriginY(uint16_t y) { originY_ = y; }
  int16_t clipLeft() const { return clipLeft_; }
  int16_t clipTop() const { return clipTop_; }
  int16_t clipRight() const { return clipRight_; }
  int16_t clipBottom() const { return clipBottom_; }
  // 32-bit linear offset of pixel (x, y) of the drawing page in video memory.
  uint32_t linearOffset(int16_t x, int16_t y) const;
  // The 64 KB window as the adapter shows it now (after SetWindowPosition); taking it counts
  // as a store into video memory.
  uint8_t* window();

  void setPageFlipCursor(PageFlipCursor* cursor) { cursor_ = cursor; }

  // Goes up by one with every SetDisplayMode: the cursor compares it with the count it built
  // its image at (its `CursorNeedsBuild`).
  uint32_t modeSetCount() const { return modeSetCount_; }
  // The routine SetDisplayMode registers with the mouse driver (function 0Ch, ES:DX).
  void setMouseEventRoutine(uint16_t segment, uint16_t offset) {
    mouseRoutineSegment_ = segment;
    mouseRoutineOffset_ = offset;
  }
  bool wideStores() const { return wideStores_ != 0; }
  uint16_t glyphHeight() const { return glyphHeight_; }
  uint16_t displayStartX() const { return displayStartX_; }
  uint16_t originX() const { return originX_; }
  // The mode information block of the current mode.
  const std::array<uint8_t, 256>& modeInformation() const { return modeInfo_; }

 private:
  using Block = std::array<uint8_t, 256>;

  // Video memory access through the window; every helper moves the window as it goes.
  uint8_t* windowAt(uint32_t linear) {
    uint16_t window = uint16_t(linear >> 16);
    uint8_t* base = window_ != nullptr && int32_t(uint16_t(window << windowShift_)) == windowPosition_
                        ? window_
                        : positionedWindow(window);
    return base + (linear & 0xFFFF);
  }
  uint8_t* positionedWindow(uint16_t window);
  // windowAt for a store: the adapter is told that video memory changes.
  uint8_t* storeAt(uint32_t linear);
  void storeBytes(uint32_t linear, const uint8_t* bytes, uint32_t count);
  void loadBytes(uint32_t linear, uint8_t* bytes, uint32_t count);
  void storePixel(uint32_t linear, uint32_t stored);
  uint32_t loadPixel(uint32_t linear);
  uint32_t storedForm(ColourValue colour) const;
  // count pixels of the stored form from linear on: block stores when they stay in the window.
  void fillRow(uint32_t linear, uint32_t count, uint32_t stored);
  void fillInWindow(uint8_t* at, uint32_t bytes, uint32_t stored);
  void fillRows(int32_t top, int32_t bottom, uint32_t stored);  // whole clip-width rows
  bool rowsAreContiguous() const;
  // The stored pixel repeated; its length is a whole number of 1-, 2-, 3-, 4- and 8-byte units.
  static constexpr uint32_t kPatternBytes = 96 * 128;
  const uint8_t* patternFor(uint32_t stored);
  bool insideClip(int32_t x, int32_t y) const {
    return x >= clipLeft_ && x < clipRight_ && y >= clipTop_ && y < clipBottom_;
  }
  uint32_t linearAt(int32_t x, int32_t y) const;
  void waitForRetraceStart();
  void forgetAdapterState();
  void enterVgaMode13();
  void enterVesaMode(uint16_t mode);
  static uint16_t windowShiftFor(uint16_t granularityKiB);
  void takeScreenFromModeInformation();
  [[noreturn]] void fatal(const char* message, bool waitForKey);
  void drawGlyphRow(int32_t x, int32_t y, uint8_t bits, uint32_t foreground, uint32_t background);

  Block controllerInfo_{};
  Block modeInfo_{};
  Block scratch_{};
  uint16_t screenWidth_ = 0, screenHeight_ = 0, screenPitch_ = 0;
  uint8_t pixelShift_ = 0;
  uint16_t windowShift_ = 0;
  int32_t windowPosition_ = -1;  // -1: not known
  uint8_t* window_ = nullptr;
  std::vector<uint8_t> nowhere_;  // written instead when no window is mapped
  uint16_t originX_ = 0, displayStartX_ = 0;
  uint16_t wideStores_ = 0;
  uint16_t fontSegment_ = 0, fontOffset_ = 0, glyphWidth_ = 8, glyphHeight_ = 16;
  uint32_t modeSetCount_ = 0;
  std::array<uint8_t, kPatternBytes + 12> pattern_{};
  uint32_t patternStored_ = 0;
  uint16_t patternBytesPerPixel_ = 0;
  bool patternValid_ = false;
  uint16_t mouseRoutineSegment_ = 0, mouseRoutineOffset_ = 0;

  platform::Platform& platform_;
  PageFlipCursor* cursor_ = nullptr;
  int16_t screenBits_ = 0;
  int32_t keyColour_ = -1;
  uint16_t width_ = 0, height_ = 0, pitch_ = 0, bytesPerPixel_ = 1, pages_ = 0;
  int16_t drawingPage_ = 0, shownPage_ = -1;
  uint16_t displayStartY_ = 0, originY_ = 0;
  int16_t clipLeft_ = 0, clipTop_ = 0, clipRight_ = 0, clipBottom_ = 0;
};

}  // namespace vx::gfx
