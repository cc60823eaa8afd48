#pragma once
#include <cstdint>
#include <vector>

namespace vx::gfx {
class Display;
}
namespace vx::platform {
class Xms;
}

namespace vx::desktop {

// Screen rectangles kept in extended memory. A block holds the rectangle's pixel rows only;
// the size last saved under each handle lives in the `SizeDirectory` block, at handle x 4.
// Handle 0 (a failed allocation) is never saved into or restored from.
class ScreenStore {
 public:
  ScreenStore(platform::Xms& xms, gfx::Display& display) : xms_(xms), display_(display) {}

  uint16_t XmsAlloc(uint32_t bytes);
  void XmsFree(uint16_t handle);

  // Saves the rectangle with top-left corner (x1, y1) and size |x1-x2|+1 by |y1-y2|+1 of the
  // drawing page; rows and columns off the screen keep what the block held.
  void SaveRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t handle);
  // Draws what was last saved under handle with its top-left corner at (x, y), cut at the
  // clip rectangle.
  void RestoreRect(int16_t x, int16_t y, uint16_t handle);

  void CopyScreenToXms(uint32_t startPixel, std::vector<uint8_t>& buffer, int16_t x, int16_t y,
                       uint16_t handle, int16_t widthLess1, int16_t heightLess1);
  void CopyXmsToScreen(uint32_t startPixel, std::vector<uint8_t>& buffer, int16_t x, int16_t y,
                       uint16_t handle, int16_t widthLess1, int16_t heightLess1);

  // Frees the directory block; the next save allocates a fresh one.
  void releaseDirectory();
  uint16_t sizeDirectory() const { return sizeDirectory_; }

 private:
  static constexpr uint32_t kDirectoryBytes = 65536u * 4;

  void writeRowPixels(const uint8_t* row, uint32_t rowBytes, uint16_t bank, uint32_t at,
                      int32_t key);

  platform::Xms& xms_;
  gfx::Display& display_;
  uint16_t sizeDirectory_ = 0;  // `SizeDirectory`
  std::vector<uint8_t> lineBuffer_;
};

}  // namespace vx::desktop
