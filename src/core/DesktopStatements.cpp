#include "core/Interpreter.h"

namespace vx::core {

// "init" "gui" w h bits.
void Interpreter::initStatement(const Line& line) {
  if (token(2) != "gui") return;
  const int16_t w = line.eval.EvaluateInteger(3, 3);
  const int16_t h = line.eval.EvaluateInteger(4, 4);
  const int16_t bits = line.eval.EvaluateInteger(5, 5);
  desktop_.InitGui(w, h, bits);
}

// "set" "window" | "button" | "active" "window" | "background". Windows, buttons and the
// background need a running desktop; before "init" "gui" the lines store 0 or do nothing.
void Interpreter::setStatement(const Line& line) {
  expr::Evaluator& eval = line.eval;
  std::string_view what = token(2);
  const bool running = desktopActive() == -1;
  if (what == "window") {
    int16_t n = 0;
    if (running) {
      const int16_t x = eval.EvaluateInteger(5, 5), y = eval.EvaluateInteger(6, 6);
      const int16_t width = eval.EvaluateInteger(7, 7), height = eval.EvaluateInteger(8, 8);
      const std::string title = eval.EvaluateString(9, 9);
      n = desktop_.CreateWindow(x, y, width, height, title);
    }
    eval.variables().SetIntegerVariable(token(3), n);
  } else if (what == "button") {
    int16_t b = 0;
    if (running) {
      const int16_t x = eval.EvaluateInteger(5, 5), y = eval.EvaluateInteger(6, 6);
      const int16_t width = eval.EvaluateInteger(7, 7);
      const int16_t scheme = eval.EvaluateInteger(9, 9), window = eval.EvaluateInteger(10, 10);
      const std::string label = eval.EvaluateString(11, 11);
      b = desktop_.CreateButton(x, y, width, desktop::kButtonHeight, label, scheme, window);
    }
    eval.variables().SetIntegerVariable(token(3), b);
  } else if (what == "active") {
    if (running && token(3) == "window") desktop_.ActivateWindow(eval.EvaluateInteger(4, 4));
  } else if (what == "background") {
    if (running) setBackground(line);
  }
}

void Interpreter::setBackground(const Line& line) {
  desktop_.HideCursor();
  std::string_view kind = token(3);
  if (kind == "image") {
    const std::string file = line.eval.EvaluateString(4, 4);
    desktop_.drawBackgroundPicture(file, tokens_.count > 4 ? token(5) : std::string_view());
  } else if (kind == "color") {
    desktop_.paintBackground(colourOperand(line, 4, nullptr));
  }
  desktop_.saveBackground();
  desktop_.ShowCursor();
}

// A colour operand at token `at`: a script colour number, or "rgb" and three numbers.
// `next` receives the position right after it.
gfx::ColourValue Interpreter::colourOperand(const Line& line, int at, int* next) {
  if (token(at) == "rgb") {
    const int16_t r = line.eval.EvaluateInteger(at + 1, at + 1);
    const int16_t g = line.eval.EvaluateInteger(at + 2, at + 2);
    const int16_t b = line.eval.EvaluateInteger(at + 3, at + 3);
    if (next) *next = at + 4;
    return display_.RgbToColour(r, g, b);
  }
  if (next) *next = at + 1;
  return display_.MapColour(line.eval.EvaluateInteger(at, at));
}

// "get" name any "active" "window" value: stores the value of token 6 (a line too short to
// have one stores 0).
void Interpreter::getStatement(const Line& line) {
  if (token(4) != "active" || token(5) != "window") return;
  const int16_t value = tokens_.count >= 6 ? line.eval.EvaluateInteger(6, 6) : 0;
  line.eval.variables().SetIntegerVariable(token(2), value);
}

// "color" fore back: text-colour numbers in text mode, colour values on the desktop.
void Interpreter::colorStatement(const Line& line) {
  ScriptEntry& entry = line.entry();
  if (desktopActive() != -1) {
    entry.foreColour = line.eval.EvaluateInteger(2, 2);
    entry.backColour = line.eval.EvaluateInteger(3, 3);
    return;
  }
  int next = 3;
  entry.foreColour = int32_t(colourOperand(line, 2, &next));
  entry.backColour = int32_t(colourOperand(line, next, nullptr));
}

// "draw" "box" | "fillbox" x1 y1 x2 y2 colour, relative to the active window's corner.
void Interpreter::drawStatement(const Line& line) {
  desktop_.HideCursor();
  std::string_view shape = token(2);
  if (shape == "box" || shape == "fillbox") {
    const int16_t x1 = line.eval.EvaluateInteger(3, 3), y1 = line.eval.EvaluateInteger(4, 4);
    const int16_t x2 = line.eval.EvaluateInteger(5, 5), y2 = line.eval.EvaluateInteger(6, 6);
    desktop_.drawRectangle(shape == "fillbox", x1, y1, x2, y2, colourOperand(line, 7, nullptr));
  }
  desktop_.ShowCursor();
}

}  // namespace vx::core
