/*
 * Builds a description of the desktop from its tables and answers hit tests on it. describe walks
 * the windows from the top of the z-order down and turns window-relative button placements into
 * screen boxes. For title bars and buttons it then tries points until windowAt and buttonAt
 * confirm that a press there arrives. The tables are used from index 1, which leaves 0 free to
 * mean no window or no button. spotAt works on the finished description alone and relies on its
 * windows being listed top first.
 */
#include "host/DesktopView.h"

#include "desktop/Desktop.h"
#include "host/CodePage437.h"

namespace vx::host {

namespace {

using desktop::kMaxRegions;
using desktop::kTitleBarHeight;

// A title or a label as the screen shows it: its code page 437 glyphs, without trailing blanks.
std::string shownText(const std::string& text) {
  size_t end = text.find_last_not_of(' ');
  std::string out;
  if (end == std::string::npos) return out;
  // The cast to uint8_t matters where char is signed: codes from 0x80 up would otherwise be
  // negative.
  for (size_t i = 0; i <= end; ++i) appendCp437AsUtf8(out, uint8_t(text[i]));
  return out;
}

bool inside(const ScreenBox& box, ScreenPoint p) {
  return p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom;
}

// The points of a box to try, its middle first, then a grid over it: where a press may land
// when other windows cover part of it.
template <typename Try>
std::optional<ScreenPoint> firstPoint(const ScreenBox& box, Try&& reaches) {
  const ScreenPoint middle{box.left + (box.right - box.left) / 2, box.top + (box.bottom - box.top) / 2};
  if (reaches(middle)) return middle;
  constexpr int kSteps = 8;
  for (int j = 0; j <= kSteps; ++j)
    for (int i = 0; i <= kSteps; ++i) {
      // Multiplying before dividing makes the last step land exactly on the far edge: from 10 to
      // 31, i = 4 gives 20 and i = 8 gives 31.
      const ScreenPoint p{box.left + (box.right - box.left) * i / kSteps, box.top + (box.bottom - box.top) * j / kSteps};
      if (reaches(p)) return p;
    }
  return std::nullopt;
}

}  // namespace

const WindowSeen* DesktopSeen::window(int number) const {
  // The pointer refers into `windows`, so it holds only while that vector is unchanged.
  for (const WindowSeen& w : windows)
    if (w.number == number) return &w;
  return nullptr;
}

DesktopSeen::Spot DesktopSeen::spotAt(ScreenPoint at) const {
  // Exact press points go first, so a point taken from a description leads back to its own button
  // even where button boxes overlap.
  for (const WindowSeen& w : windows)
    for (const ButtonSeen& b : w.buttons)
      if (b.pressPoint == at) return {&w, &b, false};
  // Else the top window with the point inside its edges, as a press finds it.
  for (const WindowSeen& w : windows) {
    // Edges are excluded as in windowAt, and the first window that passes is the top one there;
    // those beneath it are never considered.
    if (!(w.box.left < at.x && at.x < w.box.right && w.box.top < at.y && at.y < w.box.bottom)) continue;
    if (at.y - w.box.top < kTitleBarHeight) return {&w, nullptr, true};
    for (const ButtonSeen& b : w.buttons)
      if (inside(b.box, at)) return {&w, &b, false};
    return {&w, nullptr, false};
  }
  return {};
}

DesktopMarks DesktopView::marks() const {
  const auto& t = desktop_.tables();
  const auto& s = desktop_.status();
  // The last used entry of the z-order is the top window. With no windows the list is not read and
  // 0 stands in.
  return {s.desktopActive, t.windowCount, t.activeWindow, t.buttonCount, s.desktopState, s.dragTarget,
          t.windowCount > 0 ? t.zOrderList[size_t(t.windowCount)] : int16_t(0)};
}

int DesktopView::windowAt(int x, int y) const {
  const auto& t = desktop_.tables();
  // Position windowCount is the top and 1 the bottom, so the first window that holds the point
  // hides the others.
  for (int p = t.windowCount; p >= 1; --p) {
    const int n = t.zOrderList[size_t(p)];
    const desktop::WindowRecord& w = t.windowTable[size_t(n)];
    if (w.left < x && x < w.right && w.top < y && y < w.bottom) return n;
  }
  return 0;
}

// As the desktop step looks for a button: below the title bar, the first placement of the
// window that holds the press (its edges excluded).
int DesktopView::buttonAt(int window, int x, int y) const {
  const auto& t = desktop_.tables();
  const desktop::WindowRecord& w = t.windowTable[size_t(window)];
  const int dx = x - w.left, dy = y - w.top;
  if (dy < kTitleBarHeight) return 0;
  for (int r = 1; r <= kMaxRegions; ++r) {
    const desktop::ButtonRegion& region = t.buttonRegionTable[size_t(r)];
    // Placements are relative to the window's corner. The first match decides: if it is not in use
    // the answer is 0, and later placements are not tried.
    if (region.window == window && region.left < dx && dx < region.right && region.top < dy && dy < region.bottom)
      return region.inUse == 1 ? region.buttonId : 0;
  }
  return 0;
}

std::optional<ScreenPoint> DesktopView::pressPointOf(int window, int buttonId, const ScreenBox& box) const {
  const auto& s = desktop_.status();
  return firstPoint(box, [&](ScreenPoint p) {
    // The screen limits are tested because a window may reach past them, and a point out there
    // cannot be pressed. Then this window must be the top one at the point and the button the one
    // found there.
    return p.x >= 0 && p.y >= 0 && p.x < s.screenWidth && p.y < s.screenHeight && windowAt(p.x, p.y) == window &&
           buttonAt(window, p.x, p.y) == buttonId;
  });
}

std::optional<ScreenPoint> DesktopView::titlePointOf(int window, const ScreenBox& box) const {
  const auto& s = desktop_.status();
  // Moves one pixel in from the left, top and right, since windowAt excludes edges. The bottom row
  // is the last whose offset is below kTitleBarHeight, so the bar ends where buttons can begin.
  const ScreenBox bar{box.left + 1, box.top + 1, box.right - 1, box.top + kTitleBarHeight - 1};
  return firstPoint(bar, [&](ScreenPoint p) {
    return p.x >= 0 && p.y >= 0 && p.x < s.screenWidth && p.y < s.screenHeight && windowAt(p.x, p.y) == window;
  });
}

DesktopSeen DesktopView::describe() const {
  const auto& t = desktop_.tables();
  const auto& s = desktop_.status();
  DesktopSeen seen;
  seen.shown = s.desktopActive == -1;
  // A hidden desktop keeps the default size and no windows, whatever the tables still hold, so two
  // such descriptions compare equal.
  if (!seen.shown) return seen;
  seen.width = s.screenWidth;
  seen.height = s.screenHeight;
  for (int p = t.windowCount; p >= 1; --p) {
    const int n = t.zOrderList[size_t(p)];
    const desktop::WindowRecord& w = t.windowTable[size_t(n)];
    WindowSeen window;
    window.number = n;
    window.title = shownText(w.title);
    window.active = t.activeWindow == n;
    window.box = {w.left, w.top, w.right, w.bottom};
    window.titlePoint = titlePointOf(n, window.box);
    for (int id = 1; id <= t.buttonCount; ++id) {
      const desktop::ButtonRecord& b = t.buttonTable[size_t(id)];
      // The range check must come before the lookup below, which uses the region as an index; 0 or
      // less means the button has no placement.
      if (b.state == desktop::button_state::kFree || b.region <= 0 || b.region > kMaxRegions) continue;
      const desktop::ButtonRegion& region = t.buttonRegionTable[size_t(b.region)];
      if (region.window != n) continue;
      ButtonSeen button;
      button.id = id;
      button.label = shownText(t.buttonLabels[size_t(id)]);
      button.pressed = b.state == desktop::button_state::kPressed;
      // The reverse of the subtraction in buttonAt: a window at left 100 with a placement at left
      // 8 gives 108 on the screen.
      button.box = {w.left + region.left, w.top + region.top, w.left + region.right, w.top + region.bottom};
      button.pressPoint = pressPointOf(n, id, button.box);
      window.buttons.push_back(std::move(button));
    }
    seen.windows.push_back(std::move(window));
  }
  return seen;
}

}  // namespace vx::host
