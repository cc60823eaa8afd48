/*
 * Works out from a time whether the cursor and blinking characters are in their shown half, and
 * paints that state onto a finished text picture. The cursor changes every 0.25 s and the
 * characters every 0.5 s, both counted from time zero.
 */
#include "host/TextBlink.h"

#include <cmath>

namespace vx::host {

namespace {

constexpr double kCursorPeriod = 0.5, kBlinkPeriod = 1.0;
constexpr int kCursorFirstLine = 13, kCursorLastLine = 14;

bool firstHalf(double seconds, double period) {
  return std::fmod(seconds, period) < period / 2;
}

void fillCellLines(RgbImage& picture, int row, int column, int firstLine, int lastLine,
                   uint32_t colour) {
  for (int line = firstLine; line <= lastLine; ++line) {
    uint32_t* out = &picture.pixels[size_t(row * kTextCellHeight + line) * size_t(picture.width) +
                                    size_t(column * kTextCellWidth)];
    for (int k = 0; k < kTextCellWidth; ++k) out[k] = colour;
  }
}

}  // namespace

BlinkPhase blinkPhaseAt(double seconds) {
  // Written as a negation so that NaN becomes 0 as well as negative times.
  if (!(seconds >= 0)) seconds = 0;
  return {firstHalf(seconds, kCursorPeriod), firstHalf(seconds, kBlinkPeriod)};
}

double nextBlinkChange(double seconds) {
  constexpr double kStep = kCursorPeriod / 2;  // every change of either falls on a multiple of it
  if (!(seconds >= 0)) seconds = 0;
  // Always later than `seconds`: both 0.25 and 0.3 give (1 + 1) * 0.25 = 0.5.
  return (std::floor(seconds / kStep) + 1) * kStep;
}

void applyTextBlink(RgbImage& picture, const machine::TextScreen& screen, BlinkPhase phase) {
  using machine::TextScreen;
  // fillCellLines checks no bounds, so a picture of another size is left alone.
  if (picture.width != TextScreen::kColumns * kTextCellWidth ||
      picture.height != TextScreen::kRows * kTextCellHeight)
    return;
  if (!phase.blinkingShown)
    for (int row = 0; row < TextScreen::kRows; ++row)
      for (int column = 0; column < TextScreen::kColumns; ++column) {
        // Bit 7 marks a blinking cell, hidden by filling it with its background: 0x9E gives colour
        // 1.
        uint8_t attribute = screen.attributeAt(row, column);
        if (attribute & 0x80)
          fillCellLines(picture, row, column, 0, kTextCellHeight - 1,
                        kTextColours[(attribute >> 4) & 7]);
      }
  // Drawn after the cells are blanked, so the cursor stays visible on a hidden character.
  if (phase.cursorShown && screen.cursorVisible()) {
    int row = screen.cursorRow(), column = screen.cursorColumn();
    uint32_t colour = kTextColours[screen.attributeAt(row, column) & 15];
    fillCellLines(picture, row, column, kCursorFirstLine, kCursorLastLine, colour);
  }
}

}  // namespace vx::host
