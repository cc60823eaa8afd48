#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The names of the built-in functions, in tables like the statement keywords'; a token is
// compared with a name only when its length fits the table and its first character matches.
namespace vx::expr {

// The mathematical functions both numeric evaluators know ("abs" ... "fix").
enum class MathFunction : uint8_t { None, Abs, Sgn, Atn, Cos, Sin, Tan, Log, Exp, Sqr, Fix };

// The other integer functions.
enum class IntegerFunction : uint8_t {
  None,
  // measuring strings
  Asc, Len, Val, Instr,
  // the emulated memory
  VarSeg, VarPtr, Peek, Inp, SSeg, SSad, SSegAdd, Fre,
  // the interpreter, the console and the desktop
  Rnd, FreeFile, ProcStatus, CsrLin, Pos, Event, EventId, ActiveWin, Initalised,
};

enum class StringFunction : uint8_t {
  None,
  // appending
  Chr, Inkey, Time, Date, LCase, UCase, Str, Ver, String, ReadInf, Hex, Oct, LTrim, RTrim,
  // replacing
  Left, Right, Mid,
};

MathFunction mathFunctionNamed(std::string_view token);
IntegerFunction integerFunctionNamed(std::string_view token);
StringFunction stringFunctionNamed(std::string_view token);

// Every function's name: the mathematical ones, then the other integer ones and the string
// ones, each in the order of its table (for the tools that offer them, the language server).
std::vector<std::string_view> functionNames();

// The function a misspelt word most likely names (see platform::nearestName).
std::optional<std::string_view> functionMeant(std::string_view word);

}  // namespace vx::expr
