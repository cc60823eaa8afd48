/*
 * Keeps the desktop's windows and buttons in tables counted from 1, and finds which of them the
 * mouse is on. zOrderList runs from the bottom window up to the top one at windowCount, and
 * activating a window moves it to the top. A window's client area is saved when it stops being
 * active and restored when it is activated again, so overlapped contents survive. HitTestWindows
 * must find a window before HitTestButtons is called, because it leaves the click's offset inside
 * that window.
 */
#include <utility>

#include "desktop/Desktop.h"

namespace vx::desktop {

namespace {

std::string fixedTitle(std::string_view title) {
  std::string fixed(title.substr(0, kTitleLength));
  fixed.resize(kTitleLength, ' ');
  return fixed;
}

// The view points into the given string, so it lasts only while that title is neither changed nor
// destroyed. An all-blank title gives an empty view.
std::string_view trimmedTitle(const std::string& title) {
  size_t end = title.find_last_not_of(' ');
  return end == std::string::npos ? std::string_view() : std::string_view(title).substr(0, end + 1);
}

}  // namespace

// A window narrower than its two side insets or lower than its title bar and bottom inset
// has no client area.
bool hasClientArea(const WindowRecord& w) {
  // At equality both sides fall on one column: right is left + width, so left + kClientInset
  // equals right - kClientInset.
  return w.width >= 2 * kClientInset && w.height >= kTitleBarHeight + kClientInset;
}

void Desktop::saveClientArea(const WindowRecord& w) {
  if (hasClientArea(w))
    store_.SaveRect(int16_t(w.left + kClientInset), int16_t(w.top + kTitleBarHeight),
                    int16_t(w.right - kClientInset), int16_t(w.bottom - kClientInset),
                    w.imageHandle);
}

void Desktop::restoreClientArea(const WindowRecord& w) {
  if (hasClientArea(w))
    store_.RestoreRect(int16_t(w.left + kClientInset), int16_t(w.top + kTitleBarHeight),
                       w.imageHandle);
}

void Desktop::fillClientArea(const WindowRecord& w) {
  display_.FillBox(int16_t(w.left + kClientInset), int16_t(w.top + kTitleBarHeight),
                   int16_t(w.right - kClientInset), int16_t(w.bottom - kClientInset),
                   display_.RgbToColour(132, 132, 132));
}

void Desktop::drawFrameOf(const WindowRecord& w, int16_t scheme) {
  DrawWindowFrame(w.left, w.top, w.right, w.bottom, trimmedTitle(w.title), scheme);
}

int16_t Desktop::CreateWindow(int16_t x, int16_t y, int16_t width, int16_t height,
                              std::string_view title) {
  if (tables_.windowCount >= kMaxWindows) return 0;
  int16_t n = 1;
  while (tables_.windowTable[size_t(n)].state != window_state::kFree) ++n;
  ++tables_.windowCount;
  WindowRecord& w = tables_.windowTable[size_t(n)];
  w.left = x, w.top = y;
  w.right = int16_t(x + width), w.bottom = int16_t(y + height);
  w.width = width, w.height = height;
  w.title = fixedTitle(title);
  w.state = window_state::kActive;
  w.imageHandle = store_.XmsAlloc(display_.ImageBlockSize(uint16_t(width), uint16_t(height)));
  tables_.zOrderList[size_t(tables_.windowCount)] = n;
  // The old window's client area must be saved before the new window is painted over it.
  if (tables_.activeWindow > 0) ActivateWindow(0);
  // The cursor is hidden here so that the saved client area does not hold its arrow.
  HideCursor();
  if (hasClientArea(w)) {
    fillClientArea(w);
    // Saved at once, since ActivateWindow restores the client area from imageHandle.
    saveClientArea(w);
  }
  ActivateWindow(n);
  ShowCursor();
  return n;
}

void Desktop::ActivateWindow(int16_t n) {
  if (n < 0 || n > kMaxWindows ||
      (n > 0 && tables_.windowTable[size_t(n)].state == window_state::kFree))
    return;
  HideCursor();
  // Naming the window that is already active is allowed: its contents are saved here and restored
  // below.
  if (tables_.activeWindow > 0) {
    WindowRecord& old = tables_.windowTable[size_t(tables_.activeWindow)];
    tables_.activeWindow = 0;
    old.state = window_state::kInactive;
    saveClientArea(old);
    drawFrameOf(old, kInactiveFrameScheme);
  }
  if (n == 0) {
    tables_.activeWindow = 0;
    ShowCursor();
    return;
  }
  WindowRecord& w = tables_.windowTable[size_t(n)];
  tables_.activeWindow = n;
  drawFrameOf(w, kActiveFrameScheme);
  restoreClientArea(w);
  w.state = window_state::kActive;
  ShowCursor();
  if (tables_.windowCount == 1) return;
  int p = 1;
  while (p <= tables_.windowCount && tables_.zOrderList[size_t(p)] != n) ++p;
  // Moves n to the top and keeps the others in order: activating 2 in {2, 5, 3} gives {5, 3, 2}.
  for (int q = p; q < tables_.windowCount; ++q)
    std::swap(tables_.zOrderList[size_t(q)], tables_.zOrderList[size_t(q + 1)]);
}

int16_t Desktop::HitTestWindows() {
  const int16_t x = status_.mouseX, y = status_.mouseY;
  // Topmost first, so where windows overlap the one in front gets the click. The edges themselves
  // miss: with left at 10, x = 10 is outside and x = 11 gives offset 1.
  for (int p = tables_.windowCount; p >= 1; --p) {
    int16_t n = tables_.zOrderList[size_t(p)];
    const WindowRecord& w = tables_.windowTable[size_t(n)];
    if (w.left < x && x < w.right && w.top < y && y < w.bottom) {
      tables_.clickOffsetX = int16_t(x - w.left);
      tables_.clickOffsetY = int16_t(y - w.top);
      return n;
    }
  }
  return 0;
}

int16_t Desktop::CreateButton(int16_t x, int16_t y, int16_t width, int16_t height,
                              std::string_view label, int16_t scheme, int16_t window) {
  if (window < 0 || window > kMaxWindows ||
      tables_.windowTable[size_t(window)].state != window_state::kActive)
    return 0;
  // A region is found before the button table grows, so that a refusal leaves the tables as they
  // were.
  int16_t r = 1;
  while (r <= kMaxRegions && tables_.buttonRegionTable[size_t(r)].inUse != 0) ++r;
  if (r > kMaxRegions) return 0;
  int16_t b = 1;
  while (b <= tables_.buttonCount && tables_.buttonTable[size_t(b)].state != button_state::kFree)
    ++b;
  if (b > tables_.buttonCount) {
    b = ++tables_.buttonCount;
    tables_.buttonTable.resize(size_t(b) + 1);
    tables_.buttonLabels.resize(size_t(b) + 1);
  }
  tables_.buttonRegionTable[size_t(r)] = {x, y,     int16_t(x + width), int16_t(y + height), 1,
                                          b, window};
  tables_.buttonTable[size_t(b)] = {width, height, button_state::kUp, r, scheme};
  tables_.buttonLabels[size_t(b)] = std::string(label);
  DrawButton(b, window);
  return b;
}

// Returns a region number, not the button number that CreateButton gives. Regions are measured
// from the window's top left corner, as the click offsets are.
int16_t Desktop::HitTestButtons() {
  const int16_t x = tables_.clickOffsetX, y = tables_.clickOffsetY;
  for (int16_t r = 1; r <= kMaxRegions; ++r) {
    const ButtonRegion& region = tables_.buttonRegionTable[size_t(r)];
    if (region.window == tables_.activeWindow && region.left < x && x < region.right &&
        region.top < y && y < region.bottom)
      return r;
  }
  return 0;
}

}  // namespace vx::desktop
