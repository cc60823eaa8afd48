/*
 * Carries out short statements: assignment, printing, cursor and screen, the random seed, the
 * waits for a key or a port, and the memory segment. The ones that draw ask desktopActive()
 * whether to use the text console or the desktop. Assignment and printing come in two halves: the
 * first settles type and operands from the tokens, the second is a template that compiled lines
 * can use as well.
 */
#include <cstdlib>
#include <string>

#include "core/Interpreter.h"
#include "platform/MachineAccess.h"
#include "platform/Platform.h"

namespace vx::core {

namespace {
// "wait" holds up everything; it still lets the front end see Ctrl+C this often.
constexpr int kPortReadsBetweenHostService = 1024;
}  // namespace

// Zero selects the default data segment, whether it comes from a bare "def seg" or from an
// expression that gives 0.
uint16_t Interpreter::segmentInForce() const {
  return memorySegment_ != 0 ? memorySegment_ : platform::MachineAccess::kDataSegment;
}

void Interpreter::assign(const Line& line, int targetToken, int first) {
  // The target's name alone decides the type; without one the line does nothing and no operand is
  // evaluated.
  const std::optional<ValueType> type = assignedType(token(targetToken));
  if (!type) return;
  TokenOperands operands = tokenOperands(line, {{first, tokens_.count}});
  assignValue(line, {token(targetToken), tokens_.hint(targetToken)}, *type, operands);
}

// The target is looked up (and made) after its value is evaluated.
template <typename Operands>
void Interpreter::assignValue(const Line& line, typename Operands::Variable target, ValueType type, Operands& operands) {
  const expr::ScriptVariables& variables = line.eval.variables();
  switch (type) {
    case ValueType::String: variables.SetStringVariable(target.name, operands.text(0), target.where()); return;
    case ValueType::Integer: variables.SetIntegerVariable(target.name, operands.integer(0), target.where()); return;
    case ValueType::Double: variables.SetDoubleVariable(target.name, operands.real(0), target.where()); return;
  }
}

void Interpreter::printStatement(const Line& line) {
  const bool value = tokens_.count >= 2;
  // The first operand token settles the type for the whole line. A bare "print" has no value and
  // writes an empty text.
  const ValueType type = value && endsStringOperand(token(2)) ? ValueType::String : ValueType::Integer;
  TokenOperands operands = tokenOperands(line, {{2, tokens_.count}});
  printValue(line, value, type, operands);
}

// "print" never uses the double evaluator: an operand that is no string is printed as an
// integer.
template <typename Operands>
void Interpreter::printValue(const Line& line, bool value, ValueType type, Operands& operands) {
  // Declared out here because `text` only views its characters until the write below.
  std::string number;
  std::string_view text;
  if (value && type == ValueType::String) {
    text = operands.text(0);
  } else if (value) {
    const int16_t v = operands.integer(0);
    // A number that is not negative gets a blank in place of the sign: 5 prints as " 5", -5 as
    // "-5".
    number = (v >= 0 ? " " : "") + std::to_string(v);
    text = number;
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
    // The sign is dropped, so -5 is stored as 5. The offset stays in this script's entry, where
    // its later prints find it.
    line.entry().textX = int16_t(std::abs(int(line.eval.EvaluateInteger(2, 2))));
    line.entry().textY = int16_t(std::abs(int(line.eval.EvaluateInteger(3, 3))));
    return;
  }
  // Two separate statements fix the order of evaluation, row before column; as arguments of one
  // call they would have none.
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
  // With no key waiting, the position goes back to this line, so it runs again at the script's
  // next turn and other scripts run in between.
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
    // The second mask inverts bits before the test. With both masks 8, a read of 8 gives 0 and the
    // wait goes on, while a read of 0 gives 8 and ends it.
    if (((value ^ xorMask) & andMask) != 0) return;
    if (reads % kPortReadsBetweenHostService == 0) platform_.console().serviceHost();
  }
}

void Interpreter::defStatement(const Line& line) {
  if (token(2) != "seg") return;
  // The expression starts at token 4, after the "=". The cast wraps negative values, so -1 becomes
  // 65535.
  memorySegment_ = tokens_.count > 2 ? uint16_t(line.eval.EvaluateInteger(4, tokens_.count)) : 0;
}

// The templates are defined here, so each operand type used from another source file needs its
// line below, or the program does not link.
template void Interpreter::assignValue(const Line&, TokenVariable, ValueType, TokenOperands&);
template void Interpreter::assignValue(const Line&, CompiledVariable, ValueType, CompiledOperands&);
template void Interpreter::assignValue(const Line&, KnownVariable, ValueType, KnownOperands&);
template void Interpreter::printValue(const Line&, bool, ValueType, TokenOperands&);
template void Interpreter::printValue(const Line&, bool, ValueType, CompiledOperands&);

}  // namespace vx::core
