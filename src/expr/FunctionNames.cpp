#include "expr/FunctionNames.h"

namespace vx::expr {

MathFunction MathFunctionNamed(std::string_view t) {
  if (t.size() != 3) return MathFunction::None;
  switch (t[0]) {
    case 'a':
      if (t == "abs") return MathFunction::Abs;
      if (t == "atn") return MathFunction::Atn;
      break;
    case 'c':
      if (t == "cos") return MathFunction::Cos;
      break;
    case 'e':
      if (t == "exp") return MathFunction::Exp;
      break;
    case 'f':
      if (t == "fix") return MathFunction::Fix;
      break;
    case 'l':
      if (t == "log") return MathFunction::Log;
      break;
    case 's':
      if (t == "sgn") return MathFunction::Sgn;
      if (t == "sin") return MathFunction::Sin;
      if (t == "sqr") return MathFunction::Sqr;
      break;
    case 't':
      if (t == "tan") return MathFunction::Tan;
      break;
  }
  return MathFunction::None;
}

IntegerFunction IntegerFunctionNamed(std::string_view t) {
  if (t.size() < 3) return IntegerFunction::None;
  switch (t[0]) {
    case 'a':
      if (t == "asc") return IntegerFunction::Asc;
      if (t == "activewin") return IntegerFunction::ActiveWin;
      break;
    case 'c':
      if (t == "csrlin") return IntegerFunction::CsrLin;
      break;
    case 'e':
      if (t == "event") return IntegerFunction::Event;
      if (t == "eventid") return IntegerFunction::EventId;
      break;
    case 'f':
      if (t == "fre") return IntegerFunction::Fre;
      if (t == "freefile") return IntegerFunction::FreeFile;
      break;
    case 'i':
      if (t == "inp") return IntegerFunction::Inp;
      if (t == "instr") return IntegerFunction::Instr;
      if (t == "initalised") return IntegerFunction::Initalised;
      break;
    case 'l':
      if (t == "len") return IntegerFunction::Len;
      break;
    case 'p':
      if (t == "peek") return IntegerFunction::Peek;
      if (t == "pos") return IntegerFunction::Pos;
      if (t == "procstatus") return IntegerFunction::ProcStatus;
      break;
    case 'r':
      if (t == "rnd") return IntegerFunction::Rnd;
      break;
    case 's':
      if (t == "sseg") return IntegerFunction::SSeg;
      if (t == "ssad") return IntegerFunction::SSad;
      if (t == "ssegadd") return IntegerFunction::SSegAdd;
      break;
    case 'v':
      if (t == "val") return IntegerFunction::Val;
      if (t == "varseg") return IntegerFunction::VarSeg;
      if (t == "varptr") return IntegerFunction::VarPtr;
      break;
  }
  return IntegerFunction::None;
}

StringFunction StringFunctionNamed(std::string_view t) {
  if (t.size() < 4) return StringFunction::None;
  switch (t[0]) {
    case 'c':
      if (t == "chr$") return StringFunction::Chr;
      break;
    case 'd':
      if (t == "date$") return StringFunction::Date;
      break;
    case 'h':
      if (t == "hex$") return StringFunction::Hex;
      break;
    case 'i':
      if (t == "inkey$") return StringFunction::Inkey;
      break;
    case 'l':
      if (t == "left$") return StringFunction::Left;
      if (t == "lcase$") return StringFunction::LCase;
      if (t == "ltrim$") return StringFunction::LTrim;
      break;
    case 'm':
      if (t == "mid$") return StringFunction::Mid;
      break;
    case 'o':
      if (t == "oct$") return StringFunction::Oct;
      break;
    case 'r':
      if (t == "right$") return StringFunction::Right;
      if (t == "rtrim$") return StringFunction::RTrim;
      if (t == "readinf$") return StringFunction::ReadInf;
      break;
    case 's':
      if (t == "str$") return StringFunction::Str;
      if (t == "string$") return StringFunction::String;
      break;
    case 't':
      if (t == "time$") return StringFunction::Time;
      break;
    case 'u':
      if (t == "ucase$") return StringFunction::UCase;
      break;
    case 'v':
      if (t == "ver$") return StringFunction::Ver;
      break;
  }
  return StringFunction::None;
}

}  // namespace vx::expr
