#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "expr/FunctionNames.h"

namespace vx::expr {

// What a function argument is evaluated as. The argument at position p is evaluated alone:
// `EvaluateInteger` (p, p), `EvaluateDouble` (p, p) or `EvaluateString` (p, p). "len" measures
// a string when its argument token ends in a quotation mark or "$", and evaluates an integer
// otherwise.
enum class Argument : uint8_t { Integer, Double, String, Measured };

// The kinds of a function's arguments, in the order of their positions after the name.
struct Signature {
  uint8_t count = 0;
  std::array<Argument, 3> kinds{};
};

Signature signatureOf(IntegerFunction function);
Signature signatureOf(StringFunction function);
// "abs" ... "fix" take one argument of the evaluation's own kind.
constexpr Signature mathSignature(Argument kind) { return {1, {kind}}; }

// A "len" argument as it is evaluated, from its token.
constexpr Argument resolved(Argument kind, std::string_view token) {
  if (kind != Argument::Measured) return kind;
  return !token.empty() && (token.back() == '"' || token.back() == '$') ? Argument::String : Argument::Integer;
}

// The values of a function's arguments, each in the field of its kind.
struct Arguments {
  std::array<Argument, 3> kinds{};
  std::array<int16_t, 3> integer{};
  std::array<double, 3> real{};
  std::array<std::string_view, 3> text{};
};

}  // namespace vx::expr
