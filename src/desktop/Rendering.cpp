/*
 * Paints window frames and buttons in three shades of a numbered colour scheme. Light upper and
 * left edges against dark lower and right ones make a shape look raised, and a pressed button
 * swaps the two. Later strokes deliberately cover parts of earlier ones, so the drawing order
 * matters. DrawWindowFrame takes screen coordinates and leaves hiding the cursor to its caller,
 * while DrawButton looks its position up in the tables and hides the cursor itself.
 */
#include "desktop/Desktop.h"
#include "desktop/Rounding.h"

namespace vx::desktop {

namespace {

struct Shade {
  int16_t red, green, blue;
};

// Face, light edge, dark edge of the six schemes.
constexpr Shade kColourScheme[6][3] = {
    {{152, 132, 92}, {212, 188, 148}, {104, 80, 44}},
    {{132, 132, 132}, {168, 168, 168}, {100, 100, 100}},
    {{100, 100, 136}, {172, 172, 192}, {64, 64, 100}},
    {{104, 124, 76}, {152, 176, 108}, {60, 88, 48}},
    {{224, 0, 0}, {252, 100, 88}, {160, 0, 0}},
    {{80, 140, 160}, {156, 204, 220}, {40, 96, 120}},
};

constexpr uint16_t kSolid = 0xFFFF;
constexpr gfx::ColourValue kBlack = 0;
constexpr gfx::ColourValue kTransparent = 0xFFFFFFFF;

}  // namespace

gfx::ColourValue Desktop::SchemeColour(int16_t scheme, int16_t shade) const {
  // Both numbers count from 1, so scheme 3 with shade 2 reads kColourScheme[2][1], which is {172,
  // 172, 192}. Anything outside the table gives colour value 0.
  if (scheme < 1 || scheme > 6 || shade < 1 || shade > 3) return 0;
  const Shade& s = kColourScheme[scheme - 1][shade - 1];
  return display_.RgbToColour(s.red, s.green, s.blue);
}

void Desktop::DrawWindowFrame(int16_t l, int16_t t, int16_t r, int16_t b, std::string_view title,
                              int16_t scheme) {
  const gfx::ColourValue face = SchemeColour(scheme, 1), light = SchemeColour(scheme, 2),
                         dark = SchemeColour(scheme, 3);
  display_.FillBox(l, t, r, int16_t(t + 17), face);  // title bar
  display_.DrawBox(int16_t(l + 1), int16_t(t + 19), int16_t(r - 1), int16_t(b - 1),
                   face);  // around the client area
  display_.DrawBox(l, t, int16_t(r - 1), int16_t(t + 17), light);
  display_.DrawBox(l, int16_t(t + 18), r, b, light);  // outer frame of the body
  // This box lies one pixel right of and below the light title box, and its lower side darkens row
  // t + 18, which the body frame has just drawn light. It starts at l + 1, so the single pixel
  // after it completes that row.
  display_.DrawBox(int16_t(l + 1), int16_t(t + 1), r, int16_t(t + 18), dark);
  display_.DrawPixel(l, int16_t(t + 18), dark);
  display_.DrawLine(l, b, r, b, dark, kSolid);  // bottom edge
  display_.DrawLine(r, t, r, b, dark, kSolid);  // right edge
  // Centres the title at 8 pixels a character: with l = 100, r = 300 and 20 characters, tx is 100
  // + 100 - 80 = 120.
  int16_t tx = nearestInteger(l + (r - l) / 2.0 - 4.0 * double(title.size()));
  display_.PrintText(int16_t(tx + 1), int16_t(t + 2), title, kBlack, kTransparent);  // shadow
  display_.PrintText(tx, int16_t(t + 1), title, display_.RgbToColour(200, 200, 200), kTransparent);
}

void Desktop::DrawButton(int16_t id, int16_t window) {
  // Window 0 is accepted: its record is all zero, so the button's region then counts from the
  // screen's origin.
  if (id < 1 || id > tables_.buttonCount || window < 0 || window > kMaxWindows) return;
  const WindowRecord& w = tables_.windowTable[size_t(window)];
  const ButtonRecord& button = tables_.buttonTable[size_t(id)];
  const ButtonRegion& region = tables_.buttonRegionTable[size_t(button.region)];
  const std::string& label = tables_.buttonLabels[size_t(id)];
  const int16_t x1 = int16_t(region.left + w.left), y1 = int16_t(region.top + w.top);
  const int16_t x2 = int16_t(region.right + w.left), y2 = int16_t(region.bottom + w.top);
  const double labelX = x1 + button.width / 2.0 - 4.0 * double(label.size());
  const double labelY = y1 + button.height / 2.0 - 7;
  const int16_t s = button.scheme;

  HideCursor();
  // Filling the face also wipes out the label drawn for the previous state.
  display_.FillBox(int16_t(x1 + 1), int16_t(y1 + 1), int16_t(x2 - 1), int16_t(y2 - 1),
                   SchemeColour(s, 1));
  // Any state but kUp is drawn pressed, so callers set the state first; releaseButton stores
  // kReleased only after drawing.
  const bool up = button.state == button_state::kUp;
  const gfx::ColourValue outline = SchemeColour(s, up ? 2 : 3), edge = SchemeColour(s, up ? 3 : 2);
  display_.DrawBox(x1, y1, x2, y2, outline);
  display_.DrawLine(x2, y1, x2, y2, edge, kSolid);
  display_.DrawLine(x1, y2, x2, y2, edge, kSolid);
  const int shift = up ? 0 : 1;  // a pressed label sits one pixel right and down
  display_.PrintText(nearestInteger(labelX + shift), nearestInteger(labelY + shift), label, kBlack,
                     kTransparent);
  ShowCursor();
}

}  // namespace vx::desktop
