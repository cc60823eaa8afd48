/*
 * Decodes a whole GIF with giflib and replays it onto one screen image that carries over from
 * frame to frame. After each frame a copy of that screen is stored with the frame's delay and
 * rectangle, so tests can look at any moment by itself. A file that cannot be opened or decoded
 * gives nullopt.
 */
#include "support/GifFrames.h"

#include <gif_lib.h>

#include <cstring>

namespace vx::test {

std::optional<GifAnimation> readGif(const std::filesystem::path& file) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
  if (gif == nullptr) return std::nullopt;
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &error);
    return std::nullopt;
  }
  GifAnimation animation;
  animation.width = gif->SWidth;
  animation.height = gif->SHeight;
  host::RgbImage screen{gif->SWidth, gif->SHeight,
                        std::vector<uint32_t>(size_t(gif->SWidth) * size_t(gif->SHeight), 0xFF000000)};
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int k = 0; k < image.ExtensionBlockCount; ++k) {
      const ExtensionBlock& block = image.ExtensionBlocks[k];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0)
        animation.loops = true;
    }
    // Zeroed first, so a frame without a control block gets delay 0.
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    const GifImageDesc& d = image.ImageDesc;
    // A frame's own colour table takes precedence over the global one.
    const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const int sx = d.Left + x, sy = d.Top + y;
        // Parts of a frame beyond the logical screen are clipped, and without any colour table
        // nothing is drawn.
        if (map == nullptr || sx >= screen.width || sy >= screen.height) continue;
        const GifColorType c = map->Colors[image.RasterBits[size_t(y) * size_t(d.Width) + size_t(x)]];
        // The top byte becomes 0, so drawn black (0) stays distinct from the untouched 0xFF000000.
        screen.pixels[size_t(sy) * size_t(screen.width) + size_t(sx)] =
            uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
      }
    animation.frames.push_back({screen, control.DelayTime, d.Left, d.Top, d.Width, d.Height});
  }
  DGifCloseFile(gif, &error);
  return animation;
}

}  // namespace vx::test
