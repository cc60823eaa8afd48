#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "image/BmpFile.h"

namespace vx::gfx {
class Display;
}
namespace vx::platform {
class BinaryFile;
class Platform;
class Xms;
}  // namespace vx::platform

namespace vx::image {

// BMP pictures on the screen: `DrawBmpFile` reads a file into the `ImageStore` in extended
// memory, prepares its colours for the screen's depth (its own palette on an 8-bit screen)
// and draws it at natural size or stretched; nothing of the picture outlasts the call but the
// drawn pixels and, on an 8-bit screen, the palette it loaded. The file is read through once,
// row by row, so that a picture costs the same whatever the size of the file it lies in.
class Pictures {
 public:
  Pictures(platform::Platform& platform, gfx::Display& display, platform::Xms& xms);

  // Draws the picture with its top-left corner at (x, y). Files are opened for reading only.
  // Nothing when it was drawn, else why it was refused (and nothing was drawn).
  std::optional<BmpRefusal> DrawBmpFile(std::string_view name, int16_t x, int16_t y);
  // Fills info from the file's header; leaves it as it was when the file is missing or its
  // header is not accepted. Returns whether it was filled.
  bool ReadBmpInfo(std::string_view name, BmpInfoRecord& info);

  void SetImageStretch(int16_t on) { stretchOn_ = on; }
  void SetStretchSize(int16_t width, int16_t height) {
    stretchWidth_ = width;
    stretchHeight_ = height;
  }
  int16_t stretchOn() const { return stretchOn_; }
  int16_t stretchWidth() const { return stretchWidth_; }
  int16_t stretchHeight() const { return stretchHeight_; }

 private:
  struct Load;
  std::optional<BmpRefusal> DrawOpenFile(platform::BinaryFile& file, int16_t x, int16_t y);
  void ReadBmpRows(Load& load);

  platform::Platform& platform_;
  gfx::Display& display_;
  platform::Xms& xms_;
  int16_t stretchOn_ = 0;     // `StretchOn`
  int16_t stretchWidth_ = 1;  // `StretchWidth`
  int16_t stretchHeight_ = 1; // `StretchHeight`
};

}  // namespace vx::image
