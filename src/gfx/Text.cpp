/*
 * Draws text by copying 8-pixel-wide ROM glyphs, one line at a time, into video memory.
 * SelectRomFont records where the glyphs lie and how tall they are, and DrawText uses whatever
 * font was set last. DrawText converts the colours once, drops glyph lines outside the clip
 * rectangle and passes the others to drawGlyphRow, which relies on that row check. PrintText only
 * adds the ending zero and takes the same path.
 */
#include <string>

#include "gfx/Display.h"
#include "platform/Platform.h"

namespace vx::gfx {

namespace {

struct FontRequest {
  uint8_t bh;
  uint16_t height;
};
constexpr FontRequest kFonts[] = {{0x03, 8}, {0x06, 16}, {0x02, 14}};

}  // namespace

void Display::SelectRomFont(int code) {
  // An unknown code leaves the font selected before in force.
  if (code < 0 || code > 2) return;
  platform::RomFontTable table = platform_.video().romFont(kFonts[code].bh);
  fontSegment_ = table.segment;
  fontOffset_ = table.offset;
  glyphWidth_ = 8;
  glyphHeight_ = kFonts[code].height;
}

// Every pixel of a glyph line gets its own colour choice and address; a line that lies
// wholly inside the clip rectangle and the current window skips the per-pixel checks.
void Display::drawGlyphRow(int32_t x, int32_t y, uint8_t bits, uint32_t foreground, uint32_t background) {
  if (x >= clipLeft_ && x + 8 <= clipRight_) {
    uint32_t linear = linearAt(x, y);
    // All 8 pixels must end within one 64 KB window: at 4 bytes a pixel a start at 0xFFE0 just
    // fits (0xFFE0 + 32 = 0x10000), while 0xFFE4 takes the slow path.
    if ((linear & 0xFFFF) + 8u * bytesPerPixel_ <= 0x10000) {
      uint8_t* at = storeAt(linear);
      for (int32_t k = 0; k < 8; ++k, at += bytesPerPixel_) {
        uint32_t colour = (bits & (0x80 >> k)) ? foreground : background;
        if (colour & 0x80000000u) continue;
        switch (bytesPerPixel_) {
          case 4: at[3] = uint8_t(colour >> 24); [[fallthrough]];
          case 3: at[2] = uint8_t(colour >> 16); [[fallthrough]];
          case 2: at[1] = uint8_t(colour >> 8); [[fallthrough]];
          default: at[0] = uint8_t(colour);
        }
      }
      return;
    }
  }
  for (int32_t k = 0; k < 8; ++k) {
    uint32_t colour = (bits & (0x80 >> k)) ? foreground : background;
    if (colour & 0x80000000u) continue;
    if (!insideClip(x + k, y)) continue;
    storePixel(linearAt(x + k, y), colour);
  }
}

void Display::DrawText(int16_t x, int16_t y, const uint8_t* zeroEndedText, ColourValue foreground,
                       ColourValue background) {
  // 0xFFFFFFFF means "leave the pixel alone" and must skip conversion: at 16 bits storedForm would
  // make it 0xFFFF, which lacks the top bit drawGlyphRow tests, and it would be drawn.
  auto prepare = [this](ColourValue c) { return c == 0xFFFFFFFFu ? c : storedForm(c); };
  uint32_t fore = prepare(foreground), back = prepare(background);
  uint32_t tableBytes = 256u * glyphHeight_;
  const uint8_t* table = platform_.video().realBytes(fontSegment_, fontOffset_, tableBytes);
  // Kept in 32 bits so that long text runs on past x = 32767 instead of wrapping round to the
  // left.
  int32_t cellX = x;
  for (const uint8_t* c = zeroEndedText; *c != 0; ++c, cellX += glyphWidth_) {
    uint32_t glyph = uint32_t(*c) * glyphHeight_;
    for (int32_t r = 0; r < glyphHeight_; ++r) {
      if (!insideClip(clipLeft_, y + r)) continue;  // the whole glyph line lies off the screen
      // Without a direct pointer to the table each byte is read singly, its offset wrapping at 16
      // bits within the segment.
      uint8_t bits = table != nullptr ? table[glyph + r]
                                      : platform_.video().readReal(fontSegment_, uint16_t(fontOffset_ + glyph + r));
      drawGlyphRow(cellX, y + r, bits, fore, back);
    }
  }
}

void Display::PrintText(int16_t x, int16_t y, std::string_view text, ColourValue foreground, ColourValue background) {
  // A string_view need not end in a zero, so a copy gets one; a zero inside the text still ends it
  // early.
  std::string copy(text);
  copy.push_back('\0');
  DrawText(x, y, reinterpret_cast<const uint8_t*>(copy.data()), foreground, background);
}

}  // namespace vx::gfx
