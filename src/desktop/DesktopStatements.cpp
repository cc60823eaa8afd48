/*
 * Carries out the script lines that start and leave the desktop, create windows and buttons,
 * change the background and clear events. The methods match keywords at fixed token positions and
 * let the evaluator turn the operand tokens into numbers or strings. Results go back to the script
 * as integer variables, while lasting state sits in status_. A background has to be painted before
 * it is saved, since redrawDesktop later rebuilds the screen from that saved block.
 */
#include "desktop/Desktop.h"
#include "expr/Evaluator.h"
#include "expr/TokenBuffer.h"

namespace vx::desktop {

// "init" "gui" w h bits: the desktop starts on a background of colour value 0.
void Desktop::initStatement(const expr::TokenBuffer& tokens, expr::Evaluator& eval) {
  if (tokens.get(2) != "gui") return;
  int16_t w = eval.EvaluateInteger(3, 3);
  int16_t h = eval.EvaluateInteger(4, 4);
  int16_t bits = eval.EvaluateInteger(5, 5);
  StartDesktop(w, h, bits);
  // StartDesktop has just allocated this block and cleared the drawing page, so the save has to
  // follow it. Both corners are inclusive: a 640 by 480 screen is saved from (0, 0) to (639, 479).
  store_.SaveRect(0, 0, int16_t(w - 1), int16_t(h - 1), status_.backgroundHandle);
}

void Desktop::exitStatement(const expr::TokenBuffer& tokens, expr::Evaluator&) {
  if (tokens.get(2) == "gui") LeaveDesktop();
}

// "set" "window" | "button" | "active" "window" | "background". Windows, buttons and the
// background need a running desktop; before "init" "gui" the lines store 0 or do nothing.
void Desktop::setStatement(const expr::TokenBuffer& tokens, expr::Evaluator& eval) {
  std::string_view what = tokens.get(2);
  const bool running = status_.desktopActive == -1;
  if (what == "window") {
    int16_t n = 0;
    if (running) {
      int16_t x = eval.EvaluateInteger(5, 5), y = eval.EvaluateInteger(6, 6);
      int16_t width = eval.EvaluateInteger(7, 7), height = eval.EvaluateInteger(8, 8);
      std::string title = eval.EvaluateString(9, 9);
      n = CreateWindow(x, y, width, height, title);
    }
    eval.variables().SetIntegerVariable(tokens.get(3), n);
  } else if (what == "button") {
    int16_t b = 0;
    if (running) {
      int16_t x = eval.EvaluateInteger(5, 5), y = eval.EvaluateInteger(6, 6);
      int16_t width = eval.EvaluateInteger(7, 7);
      int16_t scheme = eval.EvaluateInteger(9, 9), window = eval.EvaluateInteger(10, 10);
      std::string label = eval.EvaluateString(11, 11);
      // The height is fixed at kButtonHeight, so token 8 is not evaluated.
      b = CreateButton(x, y, width, kButtonHeight, label, scheme, window);
    }
    eval.variables().SetIntegerVariable(tokens.get(3), b);
  } else if (what == "active") {
    if (running && tokens.get(3) == "window") ActivateWindow(eval.EvaluateInteger(4, 4));
  } else if (what == "background") {
    if (running) setBackground(tokens, eval);
  }
}

void Desktop::setBackground(const expr::TokenBuffer& tokens, expr::Evaluator& eval) {
  // The arrow must be off the page before the save below, or redrawDesktop would paint a copy of
  // it back with the background.
  HideCursor();
  std::string_view kind = tokens.get(3);
  if (kind == "image") {
    setBackgroundImage(tokens, eval);
  } else if (kind == "color") {
    gfx::ColourValue colour = 0;
    if (tokens.get(4) == "rgb") {
      int16_t r = eval.EvaluateInteger(5, 5), g = eval.EvaluateInteger(6, 6),
              b = eval.EvaluateInteger(7, 7);
      colour = display_.RgbToColour(r, g, b);
    } else {
      colour = display_.MapColour(eval.EvaluateInteger(4, 4));
    }
    display_.ClearView(colour);
  }
  store_.SaveRect(0, 0, int16_t(status_.screenWidth - 1), int16_t(status_.screenHeight - 1),
                  status_.backgroundHandle);
  ShowCursor();
}

// "get" name any "active" "window" value: stores the value of token 6 (a line too short to
// have one stores 0).
void Desktop::getStatement(const expr::TokenBuffer& tokens, expr::Evaluator& eval) {
  if (tokens.get(4) != "active" || tokens.get(5) != "window") return;
  int16_t value = tokens.count >= 6 ? eval.EvaluateInteger(6, 6) : 0;
  eval.variables().SetIntegerVariable(tokens.get(2), value);
}

void Desktop::resetStatement(const expr::TokenBuffer& tokens, expr::Evaluator&) {
  if (tokens.get(2) != "event") return;
  // Events are not queued: both fields hold the last one until a later press or release overwrites
  // it or this statement clears it. A button still held is unaffected, because desktopState is
  // left alone and its release still posts kButtonUp.
  status_.eventCode = event_code::kNone;
  status_.eventId = 0;
}

}  // namespace vx::desktop
