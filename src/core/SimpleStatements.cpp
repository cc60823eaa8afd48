#include <cstdlib>
#include <string>

#include "core/Interpreter.h"
#include "platform/MachineAccess.h"
#include "platform/Platform.h"

namespace vx::core {

namespace {
// "wait" holds up everything; it still lets the front end see Ctrl+C this often.
constexpr int kPortReadsBetweenHostService = 1024;

bool endsStringOperand(std::string_view t) { return !t.empty() && (t.back() == '"' || t.back() == '$'); }
}  // namespace

uint16_t Interpreter::segmentInForce() const {
  return MemorySegment != 0 ? MemorySegment : platform::MachineAccess::kDataSegment;
}

void Interpreter::assign(std::string_view target, int first) {
  if (target.empty()) return;
  const int last = TokenBuffer.count;
  int32_t* hint = TokenBuffer.hint(first - 2);  // the target is the token before the "="
  switch (target.back()) {
    case '$': variables.SetStringVariable(target, evalString(first, last), hint); return;
    case '%': variables.SetIntegerVariable(target, evalInt(first, last), hint); return;
    case '#': variables.SetDoubleVariable(target, evaluator.EvaluateDouble(first, last), hint); return;
    default: return;
  }
}

void Interpreter::printStatement() {
  std::string text;
  if (TokenBuffer.count >= 2) {
    if (endsStringOperand(token(2))) {
      text = evalString(2, TokenBuffer.count);
    } else {
      int16_t v = evalInt(2, TokenBuffer.count);
      text = std::to_string(v);
      if (v >= 0) text.insert(text.begin(), ' ');
    }
  }
  if (desktopActive() == 0) {
    auto& console = platform_.console();
    console.setColours(current().foreColour, current().backColour);
    console.writeText(text, line.SemicolonSeen != -1);
    return;
  }
  desktop.PrintOnDesktop(text, current().textX, current().textY, gfx::ColourValue(current().foreColour),
                         gfx::ColourValue(current().backColour));
}

void Interpreter::locateStatement() {
  if (desktopActive() != 0) {
    current().textX = int16_t(std::abs(int(evalInt(2, 2))));
    current().textY = int16_t(std::abs(int(evalInt(3, 3))));
    return;
  }
  int row = evalInt(2, 2);
  int column = evalInt(3, 3);
  platform_.console().moveCursor(row, column);
}

void Interpreter::clsStatement() {
  if (desktopActive() != 0) {
    desktop.ClearActiveWindow();
    return;
  }
  platform_.console().clearScreen();
}

void Interpreter::randomizeStatement() {
  if (TokenBuffer.count == 1) return;
  if (token(2) == "timer") {
    random.seed(platform_.console().secondsSinceMidnight());
    return;
  }
  random.seed(evalInt(3, TokenBuffer.count));
}

void Interpreter::sleepStatement() {
  if (platform_.console().takeKey()) return;  // a waiting key is taken and discarded
  setPosition(LinePosition);
}

void Interpreter::waitStatement() {
  const int count = TokenBuffer.count;
  if (count != 3 && count != 4) return;
  const uint16_t port = uint16_t(evalInt(2, 2));
  const uint8_t andMask = uint8_t(evalInt(3, 3));
  const uint8_t xorMask = count == 4 ? uint8_t(evalInt(4, 4)) : 0;
  for (int reads = 1;; ++reads) {
    uint8_t value = platform_.access().in(port);
    if (((value ^ xorMask) & andMask) != 0) return;
    if (reads % kPortReadsBetweenHostService == 0) platform_.console().serviceHost();
  }
}

void Interpreter::defStatement() {
  if (token(2) != "seg") return;
  MemorySegment = TokenBuffer.count > 2 ? uint16_t(evalInt(4, TokenBuffer.count)) : 0;
}

void Interpreter::colorStatement() {
  desktop.ColorStatement(TokenBuffer, evaluator, variables, current().foreColour, current().backColour);
}

}  // namespace vx::core
