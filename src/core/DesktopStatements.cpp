// The desktop and drawing statements: their operands read by the table's rows, in the order
// the statements name them, and handed to the desktop's operations.
#include "core/Interpreter.h"

namespace vx::core {

namespace {
template <Statement S, int K>
constexpr size_t slot = kSlot<S, K>;
}  // namespace

// A colour operand: "rgb" and three numbers, or a script colour number.
gfx::ColourValue Interpreter::colourOf(const Exec& x, int operand, size_t first) {
  const auto& v = x.line->values;
  if ((x.line->rgb >> operand) & 1) {
    const int16_t r = evaluator_.EvaluateInteger(v[first]);
    const int16_t g = evaluator_.EvaluateInteger(v[first + 1]);
    const int16_t b = evaluator_.EvaluateInteger(v[first + 2]);
    return display_.RgbToColour(r, g, b);
  }
  return display_.MapColour(evaluator_.EvaluateInteger(v[first]));
}

void Interpreter::initGuiStatement(const Exec& x) {
  const auto& v = x.line->values;
  const int16_t w = evaluator_.EvaluateInteger(v[slot<Statement::InitGui, 0>]);
  const int16_t h = evaluator_.EvaluateInteger(v[slot<Statement::InitGui, 1>]);
  const int16_t bits = evaluator_.EvaluateInteger(v[slot<Statement::InitGui, 2>]);
  desktop_.InitGui(w, h, bits);
}

void Interpreter::exitGuiStatement(const Exec&) { desktop_.LeaveDesktop(); }

// Windows, buttons and the background need a running desktop; before "init" "gui" the lines
// store 0 or do nothing.
void Interpreter::setWindowStatement(const Exec& x) {
  constexpr Statement S = Statement::SetWindow;
  const auto& v = x.line->values;
  int16_t n = 0;
  if (desktopActive() == -1) {
    const int16_t left = evaluator_.EvaluateInteger(v[slot<S, 0>]), top = evaluator_.EvaluateInteger(v[slot<S, 1>]);
    const int16_t width = evaluator_.EvaluateInteger(v[slot<S, 2>]), height = evaluator_.EvaluateInteger(v[slot<S, 3>]);
    evaluator_.EvaluateString(v[slot<S, 4>], operandText_[0]);
    n = desktop_.CreateWindow(left, top, width, height, operandText_[0]);
  }
  evaluator_.variables().SetIntegerVariable(x.line->target.name, n);
}

void Interpreter::setButtonStatement(const Exec& x) {
  constexpr Statement S = Statement::SetButton;
  const auto& v = x.line->values;
  int16_t b = 0;
  if (desktopActive() == -1) {
    const int16_t left = evaluator_.EvaluateInteger(v[slot<S, 0>]), top = evaluator_.EvaluateInteger(v[slot<S, 1>]);
    const int16_t width = evaluator_.EvaluateInteger(v[slot<S, 2>]);
    const int16_t scheme = evaluator_.EvaluateInteger(v[slot<S, 3>]), window = evaluator_.EvaluateInteger(v[slot<S, 4>]);
    evaluator_.EvaluateString(v[slot<S, 5>], operandText_[0]);
    b = desktop_.CreateButton(left, top, width, desktop::kButtonHeight, operandText_[0], scheme, window);
  }
  evaluator_.variables().SetIntegerVariable(x.line->target.name, b);
}

void Interpreter::setActiveWindowStatement(const Exec& x) {
  if (desktopActive() != -1) return;
  desktop_.ActivateWindow(evaluator_.EvaluateInteger(x.line->values[slot<Statement::SetActiveWindow, 0>]));
}

// The cursor is hidden while the background is drawn and saved; whatever the screen shows
// then becomes the background.
void Interpreter::setBackgroundImageStatement(const Exec& x) {
  if (desktopActive() != -1) return;
  desktop_.HideCursor();
  evaluator_.EvaluateString(x.line->values[slot<Statement::SetBackgroundImage, 0>], operandText_[0]);
  desktop_.drawBackgroundPicture(operandText_[0], x.line->has(1) ? x.line->word : std::string_view());
  desktop_.saveBackground();
  desktop_.ShowCursor();
}

void Interpreter::setBackgroundColorStatement(const Exec& x) {
  if (desktopActive() != -1) return;
  desktop_.HideCursor();
  desktop_.paintBackground(colourOf(x, 0, slot<Statement::SetBackgroundColor, 0>));
  desktop_.saveBackground();
  desktop_.ShowCursor();
}

void Interpreter::setBackgroundStatement(const Exec&) {
  if (desktopActive() != -1) return;
  desktop_.HideCursor();
  desktop_.saveBackground();
  desktop_.ShowCursor();
}

// "get" name any "active" "window" value: stores the value of token 6 (a line too short to
// have one stores 0).
void Interpreter::getStatement(const Exec& x) {
  const int16_t value = x.line->has(0) ? evaluator_.EvaluateInteger(x.line->values[slot<Statement::Get, 0>]) : 0;
  evaluator_.variables().SetIntegerVariable(x.line->target.name, value);
}

void Interpreter::resetEventStatement(const Exec&) { desktop_.resetEvent(); }

// "color" fore back: text-colour numbers in text mode, colour values on the desktop.
void Interpreter::colorStatement(const Exec& x) {
  constexpr Statement S = Statement::Color;
  ScriptEntry& entry = x.script->entry;
  if (desktopActive() != -1) {
    entry.foreColour = evaluator_.EvaluateInteger(x.line->values[slot<S, 0>]);
    entry.backColour = evaluator_.EvaluateInteger(x.line->values[slot<S, 1>]);
    return;
  }
  entry.foreColour = int32_t(colourOf(x, 2, slot<S, 2>));
  entry.backColour = int32_t(colourOf(x, 3, slot<S, 3>));
}

// "draw" "box" | "fillbox" x1 y1 x2 y2 colour, relative to the active window's corner; any
// other word draws nothing (the cursor is hidden and shown all the same).
void Interpreter::drawRectangle(const Exec& x, bool filled) {
  constexpr Statement S = Statement::DrawBox;
  static_assert(kSlot<S, 4> == kSlot<Statement::DrawFillbox, 4>);
  const auto& v = x.line->values;
  desktop_.HideCursor();
  const int16_t x1 = evaluator_.EvaluateInteger(v[slot<S, 0>]), y1 = evaluator_.EvaluateInteger(v[slot<S, 1>]);
  const int16_t x2 = evaluator_.EvaluateInteger(v[slot<S, 2>]), y2 = evaluator_.EvaluateInteger(v[slot<S, 3>]);
  desktop_.drawRectangle(filled, x1, y1, x2, y2, colourOf(x, 4, slot<S, 4>));
  desktop_.ShowCursor();
}

void Interpreter::drawBoxStatement(const Exec& x) { drawRectangle(x, false); }

void Interpreter::drawFillboxStatement(const Exec& x) { drawRectangle(x, true); }

void Interpreter::drawNothingStatement(const Exec&) {
  desktop_.HideCursor();
  desktop_.ShowCursor();
}

}  // namespace vx::core
