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

int16_t Evaluator::callIntegerFunction(IntegerFunction function, int& i) {
  switch (function) {
    case IntegerFunction::Asc:
    case IntegerFunction::Len:
    case IntegerFunction::Val:
    case IntegerFunction::Instr:
      return stringMeasure(function, i);
    case IntegerFunction::VarSeg:
    case IntegerFunction::VarPtr:
    case IntegerFunction::Peek:
    case IntegerFunction::Inp:
    case IntegerFunction::SSeg:
    case IntegerFunction::SSad:
    case IntegerFunction::SSegAdd:
    case IntegerFunction::Fre:
      return memoryFunction(function, i);
    default:
      return systemFunction(function, i);
  }
}

int16_t Evaluator::integerMath(MathFunction function, int& i) {
  int16_t x = integerArgument(++i);
  if (function == MathFunction::Abs) return x < 0 ? int16_t(uint16_t(-x)) : x;  // -32768 stays
  return roundToInteger(applyMath(function, x));
}

int16_t Evaluator::stringMeasure(IntegerFunction function, int& i) {
  switch (function) {
    case IntegerFunction::Asc: {
      std::string s = stringArgument(++i);
      if (s.empty()) illegalFunctionCall();
      return uint8_t(s[0]);
    }
    case IntegerFunction::Len: {
      std::string_view t = tokens_.get(++i);
      if (!t.empty() && (t.back() == '"' || t.back() == '$')) return roundToInteger(double(stringArgument(i).size()));
      integerArgument(i);  // evaluated for its effects; an integer is two bytes wide
      return 2;
    }
    case IntegerFunction::Val:
      return roundToInteger(readNumber(stringArgument(++i)));
    case IntegerFunction::Instr: {
      int16_t start = integerArgument(i + 1);
      std::string s = stringArgument(i + 2);
      std::string t = stringArgument(i + 3);
      i += 3;
      return positionOf(start, s, t);
    }
    default:
      return 0;
  }
}

// The emulated memory: the data segment holds the temporary cell of "varptr"; strings
// handed to "sseg" and "ssad" are copied into the temporary string area.
int16_t Evaluator::memoryFunction(IntegerFunction function, int& i) {
  using platform::MachineAccess;
  MachineAccess& access = platform_.access();
  switch (function) {
    case IntegerFunction::VarSeg:
      integerArgument(++i);
      return int16_t(MachineAccess::kDataSegment);
    case IntegerFunction::VarPtr:
      return int16_t(access.storeTemporary(integerArgument(++i)));
    case IntegerFunction::Peek:
    case IntegerFunction::Inp: {  // "inp" reads memory too, not a port
      uint16_t offset = uint16_t(integerArgument(++i));
      uint16_t segment = environment_.memorySegment();
      return access.peek(segment != 0 ? segment : MachineAccess::kDataSegment, offset);
    }
    case IntegerFunction::SSeg:
      access.storeTemporaryString(stringArgument(++i));
      return int16_t(MachineAccess::kStringSegment);
    case IntegerFunction::SSad:
    case IntegerFunction::SSegAdd:
      return int16_t(access.storeTemporaryString(stringArgument(++i)));
    case IntegerFunction::Fre: {
      stringArgument(++i);  // its value does not matter
      size_t used = variables_.tables().stringBytes();
      size_t free = used < kStringSpace ? kStringSpace - used : 0;
      return int16_t(uint16_t(free));
    }
    default:
      return 0;
  }
}

int16_t Evaluator::systemFunction(IntegerFunction function, int& i) {
  platform::Console& console = platform_.console();
  switch (function) {
    case IntegerFunction::Rnd: {
      int16_t n = integerArgument(++i);
      return int16_t(std::floor(double(random_.next()) * n));
    }
    case IntegerFunction::FreeFile: return int16_t(platform_.files().freeFile());
    case IntegerFunction::ProcStatus: return environment_.procStatus(integerArgument(++i));
    case IntegerFunction::CsrLin: return int16_t(console.cursorRow());
    case IntegerFunction::Pos:
      integerArgument(++i);  // ignored
      return int16_t(console.cursorColumn());
    case IntegerFunction::Event: return std::max<int16_t>(environment_.eventCode(), 0);
    case IntegerFunction::EventId: return environment_.eventId();
    case IntegerFunction::ActiveWin: return environment_.activeWindow();
    case IntegerFunction::Initalised: return environment_.desktopActive();
    default: return 0;
  }
}

}  // namespace vx::expr
