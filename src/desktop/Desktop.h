#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/DesktopTables.h"
#include "desktop/ScreenStore.h"
#include "desktop/SoftwareCursor.h"
#include "gfx/Display.h"

namespace vx::platform {
class Platform;
}

namespace vx::desktop {

// The mouse-driven desktop: windows and buttons, their look, the per-pass event step, the
// software cursor, the screen store in extended memory, and the desktop and drawing
// statements. Windows and buttons belong to the desktop, never to a script.
class Desktop {
 public:
  Desktop(platform::Platform& platform, gfx::Display& display);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // Windows and buttons.
  int16_t CreateWindow(int16_t x, int16_t y, int16_t width, int16_t height, std::string_view title);
  void ActivateWindow(int16_t n);
  int16_t HitTestWindows();
  int16_t CreateButton(int16_t x, int16_t y, int16_t width, int16_t height, std::string_view label,
                       int16_t scheme, int16_t window);
  int16_t HitTestButtons();

  // Their look.
  gfx::ColourValue SchemeColour(int16_t scheme, int16_t shade) const;
  void DrawWindowFrame(int16_t left, int16_t top, int16_t right, int16_t bottom,
                       std::string_view title, int16_t scheme);
  void DrawButton(int16_t buttonId, int16_t window);

  // The desktop's life and its step.
  void StartDesktop(int16_t width, int16_t height, int16_t bits);
  void DesktopStep();
  void FlipPages();
  void LeaveDesktop();
  // For "system" and fatal errors: leaves a running desktop, unregisters the mouse event
  // routine and frees every block of the store.
  void shutdown();

  // What the desktop and drawing statements do, their operands evaluated already (the
  // interpreter reads them from the line's tokens, in the order the statements name them).
  // "init" "gui": the desktop starts on a background of colour value 0, which is saved.
  void InitGui(int16_t width, int16_t height, int16_t bits);
  // "set" "background": a picture (placed by `option`: "stretch", "center" or anything else)
  // or a colour drawn over the screen; then whatever the screen shows is saved as the
  // background. The statement hides the cursor before it evaluates its operands.
  void drawBackgroundPicture(std::string_view file, std::string_view option);
  void paintBackground(gfx::ColourValue colour);
  void saveBackground();
  // "draw" "box" / "fillbox": a rectangle relative to the active window's top-left corner
  // (entry 0, all zero, with no window active), in 16-bit sums.
  void drawRectangle(bool filled, int16_t x1, int16_t y1, int16_t x2, int16_t y2, gfx::ColourValue colour);
  // "reset" "event": no event is waiting.
  void resetEvent();
  // "cls" while the desktop runs: the active window's client area back to its fill colour.
  void clearActiveWindow();
  // "print" while the desktop runs: text relative to the active window's top-left corner.
  void printOnDesktop(std::string_view text, int16_t textX, int16_t textY, gfx::ColourValue fore,
                      gfx::ColourValue back);

  // What the expression keywords read.
  int16_t eventCode() const { return status_.eventCode; }
  int16_t eventId() const { return status_.eventId; }
  int16_t activeWindow() const { return tables_.activeWindow; }
  int16_t desktopActive() const { return status_.desktopActive; }

  const WindowTables& tables() const { return tables_; }
  const DesktopStatus& status() const { return status_; }
  SoftwareCursor& cursor() { return cursor_; }
  ScreenStore& store() { return store_; }

  // Forwarded to the cursor: every drawing path brackets its drawing with them.
  void HideCursor() { cursor_.HideCursor(); }
  void ShowCursor() { cursor_.ShowCursor(); }

 private:
  // The mode set and the return to text mode, with what the mouse and the cursor need.
  void selectMode(int16_t width, int16_t height, int16_t bits);
  void returnToTextMode();

  // The steps of DesktopStep.
  void readMouse();
  void handlePress();
  void startDrag();
  void pressButton();
  void advanceState();
  void releaseButton();
  void postButtonUp();
  void placeOutlineAtMouse(const WindowRecord& w);
  void moveOutline();
  void dropWindow();
  void saveDragEdges();
  void restoreDragEdges();
  void freeDragEdges();
  void redrawDesktop();
  void saveClientArea(const WindowRecord& w);
  void restoreClientArea(const WindowRecord& w);
  void drawFrameOf(const WindowRecord& w, int16_t scheme);
  void fillClientArea(const WindowRecord& w);  // with the client areas' grey

  platform::Platform& platform_;
  gfx::Display& display_;
  SoftwareCursor cursor_;
  ScreenStore store_;
  WindowTables tables_;
  DesktopStatus status_;
};

}  // namespace vx::desktop
