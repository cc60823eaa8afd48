/*
 * Gives the number and kinds of the arguments each function takes from the tokens after its name.
 * The position in a row is also the index under which the value is later read: "instr" finds its
 * start in integer[0] and its strings in text[1] and text[2].
 */
#include "expr/FunctionSignatures.h"

namespace vx::expr {

namespace {
constexpr Argument I = Argument::Integer;
constexpr Argument D = Argument::Double;
constexpr Argument S = Argument::String;
}  // namespace

Signature signatureOf(IntegerFunction function) {
  switch (function) {
    case IntegerFunction::Asc:
    case IntegerFunction::Val:
    case IntegerFunction::SSeg:
    case IntegerFunction::SSad:
    case IntegerFunction::SSegAdd:
    case IntegerFunction::Fre:
      return {1, {S}};
    // The kind stays open here, because resolved() settles it from the argument's token.
    case IntegerFunction::Len: return {1, {Argument::Measured}};
    case IntegerFunction::Instr: return {3, {I, S, S}};
    case IntegerFunction::VarSeg:
    case IntegerFunction::VarPtr:
    case IntegerFunction::Peek:
    case IntegerFunction::Inp:
    case IntegerFunction::Rnd:
    case IntegerFunction::ProcStatus:
    case IntegerFunction::Pos:
      return {1, {I}};
    // None also ends here with a count of 0, as would a new function without a case of its own.
    default: return {};  // "freefile", "csrlin", "event", "eventid", "activewin", "initalised"
  }
}

Signature signatureOf(StringFunction function) {
  switch (function) {
    case StringFunction::Chr:
    case StringFunction::Hex:
    case StringFunction::Oct:
      return {1, {I}};
    case StringFunction::LCase:
    case StringFunction::UCase:
    case StringFunction::LTrim:
    case StringFunction::RTrim:
      return {1, {S}};
    case StringFunction::Str: return {1, {D}};
    case StringFunction::String: return {2, {I, S}};
    case StringFunction::ReadInf: return {2, {S, S}};
    case StringFunction::Left:
    case StringFunction::Right:
      return {2, {S, I}};
    case StringFunction::Mid: return {3, {S, I, I}};
    default: return {};  // "inkey$", "time$", "date$", "ver$"
  }
}

}  // namespace vx::expr
