#include "desktop/Desktop.h"
#include "desktop/Rounding.h"
#include "platform/Platform.h"

namespace vx::desktop {

namespace {
constexpr uint16_t kOutlinePattern = 0xAAAA;  // every other pixel
enum Edge { kTop, kRight, kBottom, kLeft };
}  // namespace

Desktop::Desktop(platform::Platform& platform, gfx::Display& display)
    : platform_(platform),
      display_(display),
      cursor_(platform.mouseInput(), display),
      store_(platform.xms(), display) {
  // Every mode set registers this entry as the mouse event routine; it reaches the cursor.
  display_.setMouseEventRoutine(platform::MouseInput::kRoutineSegment,
                                platform::MouseInput::kRoutineOffset);
  platform_.mouseInput().setHandler(&cursor_);
  display_.setPageFlipCursor(&cursor_);
}

Desktop::~Desktop() {
  platform_.mouseInput().setHandler(nullptr);
  display_.setPageFlipCursor(nullptr);
}

// The mode set also registers the event routine, sets the mouse ranges and marks the arrow
// for rebuilding; the new mode's memory no longer shows a drawn cursor.
void Desktop::selectMode(int16_t width, int16_t height, int16_t bits) {
  display_.SelectVesaMode(width, height, bits);
  cursor_.modeChanged();
}

void Desktop::returnToTextMode() {
  display_.ReturnToTextMode();
}

void Desktop::StartDesktop(int16_t w, int16_t h, int16_t bits) {
  if (status_.desktopState == desktop_state::kDragging) freeDragEdges();
  status_.dragTarget = 0;
  display_.SetWideStores(1);
  status_.screenWidth = w, status_.screenHeight = h, status_.screenBits = bits;
  display_.setScreenBits(bits);
  status_.backPage = 0, status_.displayPage = 1;
  selectMode(w, h, bits);
  display_.SelectDrawPage(status_.backPage);
  display_.ShowPage(status_.displayPage);
  display_.ClearView(0);
  // A second start replaces the background block of the first.
  store_.XmsFree(status_.backgroundHandle);
  status_.backgroundHandle = store_.XmsAlloc(display_.ImageBlockSize(uint16_t(w), uint16_t(h)));
  cursor_.SetMousePosition(nearestInteger(w / 2.0), nearestInteger(h / 2.0));
  status_.desktopState = desktop_state::kFlipPending;
  status_.desktopActive = -1;
}

void Desktop::FlipPages() {
  std::swap(status_.displayPage, status_.backPage);
  display_.ShowPage(status_.displayPage);
}

// One step: the mouse is read, a press is handled, then the state moves on.
void Desktop::DesktopStep() {
  readMouse();
  if (status_.mouseButtons > 0 && status_.desktopState == desktop_state::kIdle) handlePress();
  advanceState();
}

// The drawn cursor follows the mouse; position and buttons are read one by one.
void Desktop::readMouse() {
  DesktopStatus& s = status_;
  s.mouseMoved = 0;
  cursor_.UpdateCursor();
  s.prevMouseX = s.mouseX, s.prevMouseY = s.mouseY;
  s.mouseX = cursor_.GetMouseX();
  s.mouseY = cursor_.GetMouseY();
  s.mouseButtons = cursor_.GetMouseButtons();
  if (s.mouseX != s.prevMouseX || s.mouseY != s.prevMouseY) s.mouseMoved = -1;
}

// A press raises the window under it (a press on the background leaves no window active);
// on the title bar it starts a drag, on the client area it may press a button.
void Desktop::handlePress() {
  DesktopStatus& s = status_;
  s.hitWindow = HitTestWindows();
  if (s.hitWindow != tables_.activeWindow) ActivateWindow(s.hitWindow);
  if (s.hitWindow == 0) return;
  if (tables_.clickOffsetY < kTitleBarHeight)
    startDrag();
  else
    pressButton();
}

void Desktop::startDrag() {
  DesktopStatus& s = status_;
  const WindowRecord& w = tables_.windowTable[size_t(tables_.activeWindow)];
  s.desktopState = desktop_state::kDragging;
  s.dragTarget = tables_.activeWindow;
  s.dragEdgeHandles[kTop] = store_.XmsAlloc(display_.ImageBlockSize(uint16_t(w.width), 1));
  s.dragEdgeHandles[kRight] = store_.XmsAlloc(display_.ImageBlockSize(uint16_t(w.height), 1));
  s.dragEdgeHandles[kBottom] = store_.XmsAlloc(display_.ImageBlockSize(uint16_t(w.width), 1));
  s.dragEdgeHandles[kLeft] = store_.XmsAlloc(display_.ImageBlockSize(uint16_t(w.height), 1));
  placeOutlineAtMouse(w);
  HideCursor();
  saveClientArea(w);
  saveDragEdges();
  ShowCursor();
}

// The button under the press, when one is placed there: held, drawn pressed, and event 3.
void Desktop::pressButton() {
  DesktopStatus& s = status_;
  const int16_t r = HitTestButtons();
  if (r == 0 || tables_.buttonRegionTable[size_t(r)].inUse != 1) return;
  s.desktopState = desktop_state::kButtonHeld;
  s.eventCode = event_code::kButtonDown;
  s.dragTarget = s.eventId = tables_.buttonRegionTable[size_t(r)].buttonId;
  tables_.buttonTable[size_t(s.dragTarget)].state = button_state::kPressed;
  DrawButton(s.dragTarget, tables_.activeWindow);
}

void Desktop::advanceState() {
  DesktopStatus& s = status_;
  switch (s.desktopState) {
    case desktop_state::kFlipPending:
      FlipPages();
      ShowCursor();
      s.desktopState = desktop_state::kIdle;
      break;
    case desktop_state::kDragging:
      if (s.mouseButtons > 0 && s.mouseMoved == -1) moveOutline();
      if (s.mouseButtons == 0) dropWindow();
      break;
    case desktop_state::kButtonHeld:
      if (s.mouseButtons == 0) releaseButton();
      break;
    case desktop_state::kButtonReleased:
      postButtonUp();
      break;
    default:
      break;
  }
}

// Letting go anywhere ends a held button: it is drawn up; event 4 follows one step later.
void Desktop::releaseButton() {
  DesktopStatus& s = status_;
  s.desktopState = desktop_state::kButtonReleased;
  tables_.buttonTable[size_t(s.dragTarget)].state = button_state::kUp;
  DrawButton(s.dragTarget, tables_.activeWindow);
  tables_.buttonTable[size_t(s.dragTarget)].state = button_state::kReleased;
}

void Desktop::postButtonUp() {
  DesktopStatus& s = status_;
  tables_.buttonTable[size_t(s.dragTarget)].state = button_state::kUp;
  s.eventId = s.dragTarget;
  s.eventCode = event_code::kButtonUp;
  s.desktopState = desktop_state::kIdle;
  s.dragTarget = 0;
}

// The outline is the dragged window's own rectangle, kept where the press caught the window.
void Desktop::placeOutlineAtMouse(const WindowRecord& w) {
  DesktopStatus& s = status_;
  s.dragRect.left = int16_t(s.mouseX - tables_.clickOffsetX);
  s.dragRect.top = int16_t(s.mouseY - tables_.clickOffsetY);
  s.dragRect.right = int16_t(s.dragRect.left + w.width);
  s.dragRect.bottom = int16_t(s.dragRect.top + w.height);
}

void Desktop::saveDragEdges() {
  const Rect& d = status_.dragRect;
  const auto& h = status_.dragEdgeHandles;
  store_.SaveRect(d.left, d.top, d.right, d.top, h[kTop]);
  store_.SaveRect(d.right, d.top, d.right, d.bottom, h[kRight]);
  store_.SaveRect(d.left, d.bottom, d.right, d.bottom, h[kBottom]);
  store_.SaveRect(d.left, d.top, d.left, d.bottom, h[kLeft]);
}

void Desktop::restoreDragEdges() {
  const Rect& d = status_.dragRect;
  const auto& h = status_.dragEdgeHandles;
  store_.RestoreRect(d.left, d.top, h[kTop]);
  store_.RestoreRect(d.right, d.top, h[kRight]);
  store_.RestoreRect(d.left, d.bottom, h[kBottom]);
  store_.RestoreRect(d.left, d.top, h[kLeft]);
}

void Desktop::freeDragEdges() {
  for (uint16_t& handle : status_.dragEdgeHandles) {
    store_.XmsFree(handle);
    handle = 0;
  }
}

// The outline follows the mouse: only the four strips under it are put back, saved anew and
// drawn over. The cursor is hidden meanwhile, since the outline's right or bottom edge can run
// through the arrow and a strip would keep a piece of it.
void Desktop::moveOutline() {
  DesktopStatus& s = status_;
  const WindowRecord& w = tables_.windowTable[size_t(s.dragTarget)];
  HideCursor();
  restoreDragEdges();
  placeOutlineAtMouse(w);
  saveDragEdges();
  const Rect& d = s.dragRect;
  const gfx::ColourValue colour = display_.RgbToColour(200, 200, 200);
  display_.DrawLine(d.left, d.top, d.right, d.top, colour, kOutlinePattern);
  display_.DrawLine(d.left, d.top, d.left, d.bottom, colour, kOutlinePattern);
  display_.DrawLine(d.left, d.bottom, d.right, d.bottom, colour, kOutlinePattern);
  display_.DrawLine(d.right, d.top, d.right, d.bottom, colour, kOutlinePattern);
  ShowCursor();
}

// The window moves once, when the mouse is let go: the whole desktop is drawn anew into the
// hidden page, which the next step shows.
void Desktop::dropWindow() {
  DesktopStatus& s = status_;
  HideCursor();
  freeDragEdges();
  WindowRecord& w = tables_.windowTable[size_t(s.dragTarget)];
  w.left = s.dragRect.left, w.top = s.dragRect.top, w.right = s.dragRect.right,
  w.bottom = s.dragRect.bottom;
  s.desktopState = desktop_state::kFlipPending;
  s.dragTarget = 0;
  display_.SelectDrawPage(s.backPage);
  redrawDesktop();
  ShowCursor();
}

void Desktop::redrawDesktop() {
  store_.RestoreRect(0, 0, status_.backgroundHandle);
  for (int p = 1; p <= tables_.windowCount; ++p) {
    const WindowRecord& w = tables_.windowTable[size_t(tables_.zOrderList[size_t(p)])];
    drawFrameOf(w, p == tables_.windowCount ? kActiveFrameScheme : kInactiveFrameScheme);
    restoreClientArea(w);
  }
}

void Desktop::LeaveDesktop() {
  DesktopStatus& s = status_;
  if (s.desktopState == desktop_state::kDragging) freeDragEdges();
  if ((s.desktopState == desktop_state::kButtonHeld ||
       s.desktopState == desktop_state::kButtonReleased) &&
      s.dragTarget > 0)
    tables_.buttonTable[size_t(s.dragTarget)].state = button_state::kUp;
  s.desktopState = desktop_state::kIdle;
  s.dragTarget = 0;
  store_.XmsFree(s.backgroundHandle);
  s.backgroundHandle = 0;
  for (int i = 1; i <= tables_.windowCount; ++i) {
    WindowRecord& w = tables_.windowTable[size_t(i)];
    if (w.state == window_state::kFree) continue;
    store_.XmsFree(w.imageHandle);
    w.imageHandle = 0;
  }
  store_.releaseDirectory();
  HideCursor();
  returnToTextMode();
  s.desktopActive = 0;
}

void Desktop::shutdown() {
  if (status_.desktopActive == -1) LeaveDesktop();
  platform_.mouse().setEventRoutine(0, platform::MouseInput::kRoutineSegment,
                                    platform::MouseInput::kRoutineOffset);
  platform_.mouseInput().setHandler(nullptr);
  store_.releaseDirectory();
}

}  // namespace vx::desktop
