#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "expr/Fold.h"
#include "expr/FunctionSignatures.h"

namespace vx::platform {
class Diagnostics;
}

namespace vx::expr {

class TokenBuffer;
class RangeEvaluator;

// What kind of value an expression folds to: `EvaluateInteger`, `EvaluateDouble` or
// `EvaluateString` of a token range.
enum class Fold : uint8_t { Integer, Double, String };

// What a finding node reports when the evaluation reaches it (--warn).
enum class Finding : uint8_t {
  ModDivides,            // "mod" sets the operator of "/"
  StringWhereNumber,     // `text` read as a number
  DoubleWhereInteger,
  WordReadsZero,
  DoubleLiteralRounded,
  NumberWhereString,     // `text` passed over by a string evaluation
  ReadBeyondLine,        // statement `text` reads token `position` of a line of `count` tokens
};

// One node of a compiled expression: what an evaluator does with one token, for a function
// with the tokens of its arguments.
struct Node {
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
    IntegerRead,  // a literal whose reading stops the program: read anew when reached
    DoubleRead,
    Finding,      // reports `function` (a Finding), then is the node it wraps, if any
    Range,        // tokens `position` to `count` evaluated by an outside evaluator (tests)
  };
  static constexpr uint32_t kNone = ~0u;

  Kind kind = Kind::Nothing;
  PendingOperator op = PendingOperator::Add;  // of a term: the operator in force
  uint8_t function = 0;
  Signature signature;          // of a call: its arguments' kinds, "len"'s resolved
  uint32_t firstArgument = 0;   // of a call: where its arguments are; of a finding: what it wraps
  int32_t position = 0;
  int32_t count = 0;
  int16_t integer = 0;
  double real = 0.0;
  std::string_view text;        // a quoted string's text, a name, "readinf$"'s key token
  mutable int32_t record = -1;  // a name's variable record, kept by its first look-up
};

// Where an expression is compiled from, and where its nodes go.
struct CompileContext {
  // The line as the buffer shows it, with what earlier lines left beyond its last token.
  const TokenBuffer& tokens;
  // The nodes of every expression of the line; an expression refers to them once placed.
  std::vector<Node>& nodes;
  // With warnings on, finding nodes report what the evaluation of the tokens reports.
  platform::Diagnostics* warnings = nullptr;
  // The tests' oracle: every range evaluated by it, on the tokens, when the line runs.
  const RangeEvaluator* oracle = nullptr;
  // Called every so many tokens of a long expression, so that a stop is seen.
  void (*pace)(void*) = nullptr;
  void* paceWith = nullptr;
  // Out: the expression read a token beyond the line's last one (an earlier line's token).
  bool readBeyond = false;
};

// A token range of a line, compiled: for each token what the evaluator would do with it, the
// literals read, the function names looked up and their arguments placed. Evaluating it
// (Evaluator::EvaluateInteger and its siblings) gives what evaluating the tokens gives, with
// the same effects in the same order; variables are looked up (and made) when the evaluation
// reaches them, as the evaluator of the tokens does. Any range compiles: tokens beyond the
// line's last one are read where the buffer holds them, a literal that stops the program
// stops it when it is reached, and functions nested in argument positions beyond the bounds
// of an evaluation (Evaluator) read as 0 or the empty string, as they do there.
class CompiledExpression {
 public:
  static CompiledExpression compile(CompileContext& context, Fold fold, int first, int last);
  // One position evaluated alone, as a function argument or a statement's single-token
  // operand is.
  static CompiledExpression compile(CompileContext& context, Fold fold, int position) {
    return compile(context, fold, position, position);
  }

  // Functions nested deeper than this in argument positions, or beyond this many
  // evaluations within one outermost evaluation, read as 0 or the empty string: a line of
  // thousands of function names cannot exhaust the stack, and one of three-argument
  // functions in a row (each argument a further call) cannot run for ages.
  static constexpr int kDeepestNesting = 256;
  static constexpr long kMostEvaluations = 100000;
  // An expression of more terms than this looks for a stop while it is evaluated.
  static constexpr uint32_t kPacedTerms = 4096;

  // The nodes it refers to are `nodes` (the line's), placed once the line is read.
  void place(const Node* nodes) { nodes_ = nodes; }

  Fold fold() const { return fold_; }
  const Node* begin() const { return nodes_ + first_; }
  const Node* end() const { return nodes_ + first_ + count_; }
  uint32_t size() const { return count_; }
  const Node& argument(const Node& call, int k) const { return nodes_[call.firstArgument + uint32_t(k)]; }
  const Node& wrapped(const Node& finding) const { return nodes_[finding.firstArgument]; }

  // What evaluating it takes: any of its terms, or, once known, one of the short forms below.
  enum class Shape : uint8_t {
    Terms,     // each term in turn
    Constant,  // literals alone: the value found when it was compiled
    Record,    // one variable of the fold's kind: its record
    // A variable and a literal added or subtracted, or two variables: record `a` with the
    // literal (negated for a difference of integers), or with record `b`.
    RecordAddLiteral,
    RecordSubtractLiteral,
    RecordAddRecord,
    RecordSubtractRecord,
    // More terms, each a literal or a variable of the fold's kind with its record found (or,
    // in a double fold, "abs" ... "fix" of one): each term's value is the literal or the
    // record's (or the function's of it).
    Known,
  };
  Shape shape() const { return shape_; }
  bool constant() const { return shape_ == Shape::Constant; }
  // Every operand is a literal or a variable of the fold's own kind.
  bool simple() const { return simple_; }
  // After an evaluation: a simple expression whose records are all found takes its short
  // form from now on (records are never lost).
  void noteRecords() const {
    if (simple_ && !shapeTaken_ && fold_ != Fold::String) takeShape();
  }
  int32_t recordA() const { return a_; }
  int32_t recordB() const { return b_; }
  int16_t integerLiteral() const { return integerConstant_; }
  double doubleLiteral() const { return doubleConstant_; }
  // It holds finding nodes, or is long enough to look for a stop as it is evaluated.
  bool slow() const { return slow_; }
  bool paced() const { return count_ > kPacedTerms; }
  int16_t integerConstant() const { return integerConstant_; }
  double doubleConstant() const { return doubleConstant_; }
  std::string_view textConstant() const { return textConstant_; }

 private:
  friend class ExpressionCompiler;
  void foldConstant();
  void takeShape() const;

  const Node* nodes_ = nullptr;
  uint32_t first_ = 0, count_ = 0;  // the terms of the fold, in order
  Fold fold_ = Fold::Integer;
  mutable Shape shape_ = Shape::Terms;
  bool simple_ = false;
  bool slow_ = false;
  mutable bool shapeTaken_ = false;
  mutable int32_t a_ = -1, b_ = -1;
  // The value of a constant, or the literal of the short form.
  mutable int16_t integerConstant_ = 0;
  mutable double doubleConstant_ = 0.0;
  std::string_view textConstant_;
};

}  // namespace vx::expr
