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
  return memorySegment_ != 0 ? memorySegment_ : platform::MachineAccess::kDataSegment;
}

void Interpreter::assign(const Line& line, std::string_view target, int first) {
  if (target.empty()) return;
  const int last = tokens_.count;
  expr::Evaluator& eval = line.eval;
  const expr::ScriptVariables& variables = eval.variables();
  expr::TokenHint* hint = tokens_.hint(first - 2);  // the target is the token before the "="
  switch (target.back()) {
    case '$': variables.SetStringVariable(target, eval.EvaluateString(first, last), hint); return;
    case '%': variables.SetIntegerVariable(target, eval.EvaluateInteger(first, last), hint); return;
    case '#': variables.SetDoubleVariable(target, eval.EvaluateDouble(first, last), hint); return;
    default: return;
  }
}

void Interpreter::printStatement(const Line& line) {
  std::string text;
  if (tokens_.count >= 2) {
    if (endsStringOperand(token(2))) {
      text = line.eval.EvaluateString(2, tokens_.count);
    } else {
      int16_t v = line.eval.EvaluateInteger(2, tokens_.count);
      text = std::to_string(v);
      if (v >= 0) text.insert(text.begin(), ' ');
    }
  }
  const ScriptEntry& entry = line.entry();
  if (desktopActive() == 0) {
    auto& console = platform_.console();
    console.setColours(entry.foreColour, entry.backColour);
    console.writeText(text, lineState_.semicolonSeen != -1);
    return;
  }
  desktop_.printOnDesktop(text, entry.textX, entry.textY, gfx::ColourValue(entry.foreColour),
                          gfx::ColourValue(entry.backColour));
}

void Interpreter::locateStatement(const Line& line) {
  if (desktopActive() != 0) {
    line.entry().textX = int16_t(std::abs(int(line.eval.EvaluateInteger(2, 2))));
    line.entry().textY = int16_t(std::abs(int(line.eval.EvaluateInteger(3, 3))));
    return;
  }
  int row = line.eval.EvaluateInteger(2, 2);
  int column = line.eval.EvaluateInteger(3, 3);
  platform_.console().moveCursor(row, column);
}

void Interpreter::clsStatement() {
  if (desktopActive() != 0) {
    desktop_.clearActiveWindow();
    return;
  }
  platform_.console().clearScreen();
}

void Interpreter::randomizeStatement(const Line& line) {
  if (tokens_.count == 1) return;
  if (token(2) == "timer") {
    random_.seed(platform_.console().secondsSinceMidnight());
    return;
  }
  random_.seed(line.eval.EvaluateInteger(3, tokens_.count));
}

void Interpreter::sleepStatement(const Line& line) {
  if (platform_.console().takeKey()) return;  // a waiting key is taken and discarded
  line.script.copy.setPosition(line.position);
}

void Interpreter::waitStatement(const Line& line) {
  const int count = tokens_.count;
  if (count != 3 && count != 4) return;
  const uint16_t port = uint16_t(line.eval.EvaluateInteger(2, 2));
  const uint8_t andMask = uint8_t(line.eval.EvaluateInteger(3, 3));
  const uint8_t xorMask = count == 4 ? uint8_t(line.eval.EvaluateInteger(4, 4)) : 0;
  for (int reads = 1;; ++reads) {
    uint8_t value = platform_.access().in(port);
    if (((value ^ xorMask) & andMask) != 0) return;
    if (reads % kPortReadsBetweenHostService == 0) platform_.console().serviceHost();
  }
}

void Interpreter::defStatement(const Line& line) {
  if (token(2) != "seg") return;
  memorySegment_ = tokens_.count > 2 ? uint16_t(line.eval.EvaluateInteger(4, tokens_.count)) : 0;
}

}  // namespace vx::core
