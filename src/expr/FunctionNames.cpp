#include "expr/FunctionNames.h"

#include <array>
#include <utility>

namespace vx::expr {

namespace {

template <typename Function, size_t N>
using NameTable = std::array<std::pair<std::string_view, Function>, N>;

// The function a table names `t`, or None. A first character is compared before the rest.
template <typename Function, size_t N>
Function named(const NameTable<Function, N>& table, std::string_view t) {
  for (const auto& [name, function] : table)
    if (name[0] == t[0] && name == t) return function;
  return Function::None;
}

}  // namespace

MathFunction mathFunctionNamed(std::string_view t) {
  if (t.size() != 3) return MathFunction::None;
  static constexpr NameTable<MathFunction, 10> kNames{{
      {"abs", MathFunction::Abs},
      {"atn", MathFunction::Atn},
      {"cos", MathFunction::Cos},
      {"exp", MathFunction::Exp},
      {"fix", MathFunction::Fix},
      {"log", MathFunction::Log},
      {"sgn", MathFunction::Sgn},
      {"sin", MathFunction::Sin},
      {"sqr", MathFunction::Sqr},
      {"tan", MathFunction::Tan},
  }};
  return named(kNames, t);
}

IntegerFunction integerFunctionNamed(std::string_view t) {
  if (t.size() < 3 || t.size() > 10) return IntegerFunction::None;
  static constexpr NameTable<IntegerFunction, 21> kNames{{
      {"activewin", IntegerFunction::ActiveWin},
      {"asc", IntegerFunction::Asc},
      {"csrlin", IntegerFunction::CsrLin},
      {"event", IntegerFunction::Event},
      {"eventid", IntegerFunction::EventId},
      {"fre", IntegerFunction::Fre},
      {"freefile", IntegerFunction::FreeFile},
      {"initalised", IntegerFunction::Initalised},
      {"inp", IntegerFunction::Inp},
      {"instr", IntegerFunction::Instr},
      {"len", IntegerFunction::Len},
      {"peek", IntegerFunction::Peek},
      {"pos", IntegerFunction::Pos},
      {"procstatus", IntegerFunction::ProcStatus},
      {"rnd", IntegerFunction::Rnd},
      {"ssad", IntegerFunction::SSad},
      {"sseg", IntegerFunction::SSeg},
      {"ssegadd", IntegerFunction::SSegAdd},
      {"val", IntegerFunction::Val},
      {"varptr", IntegerFunction::VarPtr},
      {"varseg", IntegerFunction::VarSeg},
  }};
  return named(kNames, t);
}

StringFunction stringFunctionNamed(std::string_view t) {
  if (t.size() < 4 || t.size() > 8 || t.back() != '$') return StringFunction::None;
  static constexpr NameTable<StringFunction, 17> kNames{{
      {"chr$", StringFunction::Chr},
      {"date$", StringFunction::Date},
      {"hex$", StringFunction::Hex},
      {"inkey$", StringFunction::Inkey},
      {"lcase$", StringFunction::LCase},
      {"left$", StringFunction::Left},
      {"ltrim$", StringFunction::LTrim},
      {"mid$", StringFunction::Mid},
      {"oct$", StringFunction::Oct},
      {"readinf$", StringFunction::ReadInf},
      {"right$", StringFunction::Right},
      {"rtrim$", StringFunction::RTrim},
      {"str$", StringFunction::Str},
      {"string$", StringFunction::String},
      {"time$", StringFunction::Time},
      {"ucase$", StringFunction::UCase},
      {"ver$", StringFunction::Ver},
  }};
  return named(kNames, t);
}

}  // namespace vx::expr
