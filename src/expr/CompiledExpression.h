#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "expr/Fold.h"
#include "expr/FunctionSignatures.h"
#include "expr/TokenHint.h"

namespace vx::expr {

// What kind of value an expression folds to: `EvaluateInteger`, `EvaluateDouble` or
// `EvaluateString` of a token range.
enum class Fold : uint8_t { Integer, Double, String };

// One operand of a compiled expression: what an evaluator does with one token, and for a
// function with the tokens of its arguments.
struct Operand {
  enum class Kind : uint8_t {
    Nothing,      // reads as 0, 0.0 or the empty string (an operator token read alone, ...)
    Integer,      // a number read as an integer
    Double,       // a number read at full precision
    Text,         // the text of a quoted string
    IntegerName,  // a variable (`text` is its name)
    DoubleName,
    StringName,
    IntegerCall,  // an integer function (`function` is its IntegerFunction)
    IntegerMath,  // "abs" ... "fix" of an integer argument, rounded (a MathFunction)
    DoubleMath,   // the same of a double argument
    DoubleVal,    // "val" in a double expression: the number its string reads as
    StringCall,   // a string function (a StringFunction)
  };
  Kind kind = Kind::Nothing;
  PendingOperator op = PendingOperator::Add;  // of a term: the operator in force
  uint8_t function = 0;
  Signature signature;          // of a call: its arguments' kinds, "len"'s resolved
  uint32_t firstArgument = 0;   // of a call: where its arguments are
  int16_t integer = 0;
  double real = 0.0;
  std::string text;             // a quoted string's text, a name, "readinf$"'s key token
  mutable int32_t record = -1;  // a name's variable record, kept by its first look-up
};

// A token range of a line, compiled once: for each token what the evaluator would do with
// it, the literals read, the function names looked up and their arguments placed. Evaluating
// it (Evaluator::EvaluateInteger and its siblings) gives what evaluating the tokens gives,
// with the same effects in the same order; variables are looked up (and made) when the
// evaluation reaches them, as the evaluator does.
class CompiledExpression {
 public:
  // The range first..last of the line whose tokens are `tokens` (token k is tokens[k - 1]);
  // nothing when an evaluation of it would read a position beyond the line's last token
  // (where an earlier line's token lies), when a literal would stop the program, or when it
  // is larger or deeper than a line usefully is.
  static std::optional<CompiledExpression> compile(Fold fold, std::span<const std::string_view> tokens, int first,
                                                   int last);
  // One position evaluated alone, as a function argument or a statement's single-token
  // operand is.
  static std::optional<CompiledExpression> compile(Fold fold, std::span<const std::string_view> tokens, int position) {
    return compile(fold, tokens, position, position);
  }

  static constexpr int kMostOperands = 256;
  static constexpr int kDeepestNesting = 32;

  Fold fold() const { return fold_; }
  const std::vector<Operand>& terms() const { return terms_; }
  // A range of literals alone always folds to the same value, found when it is compiled.
  bool constant() const { return constant_; }
  // Every operand is a literal or a variable of the fold's own kind.
  bool simple() const { return simple_; }
  // Known: constant, or simple with the record of every variable found (by an evaluation that
  // looked them up): evaluating it then reads nothing but literals and those records.
  bool known() const { return constant_ || resolved_; }
  // After an evaluation: a simple expression whose records are all found is known from now on
  // (records are never lost).
  void noteRecords() const {
    if (!simple_ || resolved_ || fold_ == Fold::String) return;
    auto found = [](const Operand& o) {
      return (o.kind != Operand::Kind::IntegerName && o.kind != Operand::Kind::DoubleName) || o.record >= 0;
    };
    for (const Operand& o : terms_)
      if (!found(o) || (o.kind == Operand::Kind::DoubleMath && !found(argument(o, 0)))) return;
    resolved_ = true;
  }
  int16_t integerConstant() const { return integerConstant_; }
  double doubleConstant() const { return doubleConstant_; }
  const std::string& textConstant() const { return textConstant_; }
  const Operand& argument(const Operand& call, int k) const { return arguments_[call.firstArgument + size_t(k)]; }
  // About what it costs in memory beyond its own size.
  size_t footprint() const;

 private:
  friend class ExpressionCompiler;
  void foldConstant();

  Fold fold_ = Fold::Integer;
  bool constant_ = false;
  bool simple_ = false;
  mutable bool resolved_ = false;
  int16_t integerConstant_ = 0;
  double doubleConstant_ = 0.0;
  std::string textConstant_;
  std::vector<Operand> terms_;      // the operands of the fold, in order
  std::vector<Operand> arguments_;  // the calls' arguments, each call's together
};

}  // namespace vx::expr
