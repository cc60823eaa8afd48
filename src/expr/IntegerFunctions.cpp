#include <algorithm>
#include <cmath>

#include "expr/Evaluator.h"
#include "expr/FunctionNames.h"
#include "expr/MathFunctions.h"
#include "expr/NumberReading.h"
#include "platform/Errors.h"
#include "platform/Platform.h"

namespace vx::expr {
namespace {

// The string space "fre" reports on.
constexpr size_t kStringSpace = 32000;  // so that "fre" stays a positive 16-bit number

[[noreturn]] void illegalFunctionCall() { throw platform::RuntimeError{platform::kIllegalFunctionCall}; }

// "instr": the 1-based position of t in s at or after start; 0 when there is none.
int16_t positionOf(int16_t start, std::string_view s, std::string_view t) {
  if (s.empty()) return 0;
  if (start < 1) illegalFunctionCall();
  if (size_t(start) > s.size()) return 0;
  if (t.empty()) return start;
  size_t at = s.find(t, size_t(start) - 1);
  return at == std::string_view::npos ? 0 : int16_t(at + 1);
}

}  // namespace

int16_t Evaluator::integerMathValue(MathFunction function, int16_t x) {
  if (function == MathFunction::Abs) return x < 0 ? int16_t(uint16_t(-x)) : x;  // -32768 stays
  return roundToInteger(applyMath(function, x));
}

// The emulated memory: the data segment holds the temporary cell of "varptr"; strings handed
// to "sseg" and "ssad" are copied into the temporary string area.
int16_t Evaluator::integerFunctionValue(IntegerFunction function, const Arguments& a) {
  using platform::MachineAccess;
  switch (function) {
    // measuring strings
    case IntegerFunction::Asc:
      if (a.text[0].empty()) illegalFunctionCall();
      return uint8_t(a.text[0][0]);
    case IntegerFunction::Len:  // an integer is two bytes wide
      return a.kinds[0] == Argument::String ? roundToInteger(double(a.text[0].size())) : 2;
    case IntegerFunction::Val: return roundToInteger(readNumber(a.text[0]));
    case IntegerFunction::Instr: return positionOf(a.integer[0], a.text[1], a.text[2]);
    // the emulated memory
    case IntegerFunction::VarSeg: return int16_t(MachineAccess::kDataSegment);
    case IntegerFunction::VarPtr: return int16_t(platform_.access().storeTemporary(a.integer[0]));
    case IntegerFunction::Peek:
    case IntegerFunction::Inp: {  // "inp" reads memory too, not a port
      uint16_t segment = environment_.memorySegment();
      return platform_.access().peek(segment != 0 ? segment : MachineAccess::kDataSegment, uint16_t(a.integer[0]));
    }
    case IntegerFunction::SSeg:
      platform_.access().storeTemporaryString(a.text[0]);
      return int16_t(MachineAccess::kStringSegment);
    case IntegerFunction::SSad:
    case IntegerFunction::SSegAdd:
      return int16_t(platform_.access().storeTemporaryString(a.text[0]));
    case IntegerFunction::Fre: {  // the argument's value does not matter
      size_t used = variables_.tables().stringBytes();
      size_t free = used < kStringSpace ? kStringSpace - used : 0;
      return int16_t(uint16_t(free));
    }
    // the interpreter, the console and the desktop
    case IntegerFunction::Rnd: return int16_t(std::floor(double(random_.next()) * a.integer[0]));
    case IntegerFunction::FreeFile: return int16_t(platform_.files().freeFile());
    case IntegerFunction::ProcStatus: return environment_.procStatus(a.integer[0]);
    case IntegerFunction::CsrLin: return int16_t(platform_.console().cursorRow());
    case IntegerFunction::Pos: return int16_t(platform_.console().cursorColumn());  // the argument is ignored
    case IntegerFunction::Event: return std::max<int16_t>(environment_.eventCode(), 0);
    case IntegerFunction::EventId: return environment_.eventId();
    case IntegerFunction::ActiveWin: return environment_.activeWindow();
    case IntegerFunction::Initalised: return environment_.desktopActive();
    case IntegerFunction::None: break;
  }
  return 0;
}

}  // namespace vx::expr
