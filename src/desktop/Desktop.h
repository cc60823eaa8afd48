#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/DesktopTables.h"
#include "desktop/ScreenStore.h"
#include "desktop/SoftwareCursor.h"
#include "gfx/Display.h"

namespace vx::expr {
class Evaluator;
class TokenBuffer;
}  // namespace vx::expr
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

  // Statements. Each reads its operands from the tokens of the line by position; the line's
  // evaluator gives their values and stores results in the running script's variables.
  void initStatement(const expr::TokenBuffer& tokens, expr::Evaluator& eval);   // "init"
  void exitStatement(const expr::TokenBuffer& tokens, expr::Evaluator& eval);   // "exit"
  void setStatement(const expr::TokenBuffer& tokens, expr::Evaluator& eval);    // "set"
  void getStatement(const expr::TokenBuffer& tokens, expr::Evaluator& eval);    // "get"
  void resetStatement(const expr::TokenBuffer& tokens, expr::Evaluator& eval);  // "reset"
  void drawStatement(const expr::TokenBuffer& tokens, expr::Evaluator& eval);   // "draw"
  // "color": the running script's text colours.
  void colorStatement(const expr::TokenBuffer& tokens, expr::Evaluator& eval, int32_t& foreColour,
                      int32_t& backColour);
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
  // "set" "background" "image": draws the picture named by token 4 (and placed by token 5).
  void setBackgroundImage(const expr::TokenBuffer& tokens, expr::Evaluator& eval);
  void setBackground(const expr::TokenBuffer& tokens, expr::Evaluator& eval);
  gfx::ColourValue colourOperand(const expr::TokenBuffer& tokens, expr::Evaluator& eval, int at,
                                 int* next);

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
