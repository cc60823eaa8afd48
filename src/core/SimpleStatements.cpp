/*
 * Runs statements that do little more than evaluate operands from the line's value slots and hand
 * them to the console, desktop, machine access or random generator. Output and cursor statements
 * choose between desktop and text screen by desktopActive(). The memory segment is kept in the
 * interpreter, so one script's setting holds for the others too, while colours and desktop text
 * offsets belong to each script's entry.
 */
#include <cstdlib>
#include <string>

#include "core/Interpreter.h"
#include "platform/MachineAccess.h"
#include "platform/Platform.h"

namespace vx::core {

uint16_t Interpreter::segmentInForce() const {
  // Zero stands for no segment set, so setting segment 0 explicitly also selects kDataSegment.
  return memorySegment_ != 0 ? memorySegment_ : platform::MachineAccess::kDataSegment;
}

void Interpreter::nothingStatement(const Exec&) {}

void Interpreter::beepStatement(const Exec&) { platform_.console().beep(); }

void Interpreter::clsStatement(const Exec&) {
  if (desktopActive() != 0) {
    desktop_.clearActiveWindow();
    return;
  }
  platform_.console().clearScreen();
}

void Interpreter::printText(const Exec& x, std::string_view text) {
  const ScriptEntry& entry = x.script->entry;
  if (desktopActive() == 0) {
    auto& console = platform_.console();
    // The scripts share one console, so this script's colours are set again before its text is
    // written.
    console.setColours(entry.foreColour, entry.backColour);
    console.writeText(text, lineState_.semicolonSeen != -1);
    return;
  }
  desktop_.printOnDesktop(text, entry.textX, entry.textY, gfx::ColourValue(entry.foreColour),
                          gfx::ColourValue(entry.backColour));
}

// On the desktop the first operand is horizontal, in text mode it is the row.
void Interpreter::locateStatement(const Exec& x) {
  const int16_t a = evaluator_.EvaluateInteger(x.line->values[kSlot<Statement::Locate, 0>]);
  const int16_t b = evaluator_.EvaluateInteger(x.line->values[kSlot<Statement::Locate, 1>]);
  if (desktopActive() != 0) {
    // Only stored here, for this script's later prints; the sign is dropped, so -5 becomes 5.
    x.script->entry.textX = int16_t(std::abs(int(a)));
    x.script->entry.textY = int16_t(std::abs(int(b)));
    return;
  }
  platform_.console().moveCursor(a, b);
}

void Interpreter::randomizeTimerStatement(const Exec&) { random_.seed(platform_.console().secondsSinceMidnight()); }

void Interpreter::randomizeStatement(const Exec& x) {
  random_.seed(evaluator_.EvaluateInteger(x.line->values[kSlot<Statement::Randomize, 0>]));
}

void Interpreter::sleepStatement(const Exec& x) {
  if (platform_.console().takeKey()) return;  // a waiting key is taken and discarded
  // The copy's position has already moved to the next line; putting it back makes this line run
  // again at the script's next turn, so other scripts go on while it sleeps.
  x.script->copy.setPosition(x.position);
}

// The rest of the pass waits with it: the scheduler hands the kept wait to the main loop.
void Interpreter::waitStatement(const Exec& x) {
  platform::PortCondition condition;
  condition.port = uint16_t(evaluator_.EvaluateInteger(x.line->values[kSlot<Statement::Wait, 0>]));
  condition.andMask = uint8_t(evaluator_.EvaluateInteger(x.line->values[kSlot<Statement::Wait, 1>]));
  // Without a third operand the condition keeps its default xorMask.
  if (x.line->has(2)) condition.xorMask = uint8_t(evaluator_.EvaluateInteger(x.line->values[kSlot<Statement::Wait, 2>]));
  platform_.waits().untilPort(condition);
}

void Interpreter::defSegStatement(const Exec& x) {
  // Without an operand the segment returns to the default; a negative value wraps, so -1 selects
  // 65535.
  memorySegment_ = x.line->has(0) ? uint16_t(evaluator_.EvaluateInteger(x.line->values[kSlot<Statement::DefSeg, 0>])) : 0;
}

void Interpreter::outStatement(const Exec& x) {
  const uint16_t port = uint16_t(evaluator_.EvaluateInteger(x.line->values[kSlot<Statement::Out, 0>]));
  // Only the low eight bits go out: 257 writes 1.
  platform_.access().out(port, uint8_t(evaluator_.EvaluateInteger(x.line->values[kSlot<Statement::Out, 1>])));
}

void Interpreter::pokeStatement(const Exec& x) {
  const uint16_t offset = uint16_t(evaluator_.EvaluateInteger(x.line->values[kSlot<Statement::Poke, 0>]));
  platform_.access().poke(segmentInForce(), offset,
                          uint8_t(evaluator_.EvaluateInteger(x.line->values[kSlot<Statement::Poke, 1>])));
}

}  // namespace vx::core
