#include "desktop/Desktop.h"
#include "expr/Evaluator.h"
#include "expr/TokenBuffer.h"

namespace vx::desktop {

// A colour operand at token `at`: a script colour number, or "rgb" and three numbers.
// `next` receives the position right after it.
gfx::ColourValue Desktop::colourOperand(const expr::TokenBuffer& tokens, expr::Evaluator& eval,
                                        int at, int* next) {
  if (tokens.get(at) == "rgb") {
    int16_t r = eval.EvaluateInteger(at + 1, at + 1);
    int16_t g = eval.EvaluateInteger(at + 2, at + 2);
    int16_t b = eval.EvaluateInteger(at + 3, at + 3);
    if (next) *next = at + 4;
    return display_.RgbToColour(r, g, b);
  }
  if (next) *next = at + 1;
  return display_.MapColour(eval.EvaluateInteger(at, at));
}

// "color" fore back: text-colour numbers in text mode, colour values on the desktop.
void Desktop::colorStatement(const expr::TokenBuffer& tokens, expr::Evaluator& eval, int32_t& foreColour,
                             int32_t& backColour) {
  if (status_.desktopActive != -1) {
    foreColour = eval.EvaluateInteger(2, 2);
    backColour = eval.EvaluateInteger(3, 3);
    return;
  }
  int next = 3;
  foreColour = int32_t(colourOperand(tokens, eval, 2, &next));
  backColour = int32_t(colourOperand(tokens, eval, next, nullptr));
}

// "draw" "box" | "fillbox" x1 y1 x2 y2 colour, relative to the active window's corner.
void Desktop::drawStatement(const expr::TokenBuffer& tokens, expr::Evaluator& eval) {
  HideCursor();
  std::string_view shape = tokens.get(2);
  if (shape == "box" || shape == "fillbox") {
    const WindowRecord& w = tables_.windowTable[size_t(tables_.activeWindow)];
    int16_t x1 = int16_t(w.left + eval.EvaluateInteger(3, 3));
    int16_t y1 = int16_t(w.top + eval.EvaluateInteger(4, 4));
    int16_t x2 = int16_t(w.left + eval.EvaluateInteger(5, 5));
    int16_t y2 = int16_t(w.top + eval.EvaluateInteger(6, 6));
    gfx::ColourValue colour = colourOperand(tokens, eval, 7, nullptr);
    if (shape == "box")
      display_.DrawBox(x1, y1, x2, y2, colour);
    else
      display_.FillBox(x1, y1, x2, y2, colour);
  }
  ShowCursor();
}

void Desktop::clearActiveWindow() {
  if (tables_.activeWindow == 0) return;
  const WindowRecord& w = tables_.windowTable[size_t(tables_.activeWindow)];
  if (!hasClientArea(w)) return;
  HideCursor();
  fillClientArea(w);
  ShowCursor();
}

void Desktop::printOnDesktop(std::string_view text, int16_t textX, int16_t textY,
                             gfx::ColourValue fore, gfx::ColourValue back) {
  const WindowRecord& w = tables_.windowTable[size_t(tables_.activeWindow)];
  HideCursor();
  display_.PrintText(int16_t(w.left + textX), int16_t(w.top + textY), text, fore, back);
  ShowCursor();
}

}  // namespace vx::desktop
