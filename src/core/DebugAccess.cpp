// What a debugger reads and changes between lines: values evaluated for a script, and
// variables assigned, on a token buffer of their own.
#include "core/Interpreter.h"
#include "core/Normalise.h"
#include "platform/Errors.h"

namespace vx::core {

namespace {

// Only the first token decides, so "count% + rate#" is worked out as an integer although a double
// follows. A caller who needs another type has to pass one to evaluateFor.
ValueType typeOfFirst(std::string_view token) {
  if (endsStringOperand(token)) return ValueType::String;
  if (endsIn(token, '#')) return ValueType::Double;
  return ValueType::Integer;
}

}  // namespace

Interpreter::Evaluated Interpreter::evaluateFor(int16_t number, std::string_view expression,
                                                std::optional<ValueType> type) {
  Evaluated out;
  const std::string line = normaliseLine(expression);
  expr::TokenBuffer tokens;  // the run's own buffer keeps its tokens and leftovers
  LineState state;
  tokens.startLine();
  TokenizeLine(line, tokens, state, number);
  // The type has to be settled before compiling, since it picks the fold here and the evaluator
  // call below. A type given by the caller wins over the look of the first token.
  out.type = type.value_or(typeOfFirst(tokens.get(1)));
  std::vector<expr::Node> nodes;
  expr::CompileContext context{tokens, nodes};
  const expr::CompiledExpression e =
      expr::CompiledExpression::compile(context, out.type == ValueType::String ? expr::Fold::String
                                                        : out.type == ValueType::Double ? expr::Fold::Double
                                                                                        : expr::Fold::Integer, 1, tokens.count());
  // The evaluator is shared with the running scripts, so its owner is noted before it is turned to
  // this script's variables.
  const int16_t owner = evaluator_.variables().owner();
  evaluator_.workFor(number);
  try {
    switch (out.type) {
      case ValueType::Integer: out.integer = evaluator_.EvaluateInteger(e); break;
      case ValueType::Double: out.real = evaluator_.EvaluateDouble(e); break;
      case ValueType::String: evaluator_.EvaluateString(e, out.text); break;
    }
  } catch (const platform::RuntimeError& error) {
    out.error = error.message;
  }
  // The catch above does not return, so the owner is put back after a caught RuntimeError as well;
  // otherwise the interrupted line would go on with another script's variables.
  evaluator_.workFor(owner);
  return out;
}

std::string Interpreter::assignFor(int16_t number, std::string_view name, std::string_view expression) {
  const std::string target = normaliseLine(name);
  const std::optional<ValueType> type = assignedType(target);
  // The ending alone is not enough: "a b%" ends in % but holds a space, so it is refused before it
  // can be stored under a name no single token could match.
  if (!type || target.find_first_of(" \"") != std::string::npos)
    return "not a variable: '" + target + "' (a name ends in %, # or $)";
  // Checked before evaluating, because evaluation can itself create variables. Zero, negative
  // numbers and numbers beyond the last script all end here.
  if (script(number) == nullptr) return "no script " + std::to_string(number);
  const Evaluated value = evaluateFor(number, expression, type);  // typed by its target, as "let" reads it
  // Leaving here keeps the target's old value when evaluation fails. An empty error means success,
  // both in this test and in what this method returns.
  if (!value.error.empty()) return value.error;
  switch (*type) {
    case ValueType::Integer: variables_.SetIntegerVariable(number, target, value.integer); break;
    case ValueType::Double: variables_.SetDoubleVariable(number, target, value.real); break;
    case ValueType::String: variables_.SetStringVariable(number, target, value.text); break;
  }
  return {};
}

}  // namespace vx::core
