#include "expr/CompiledExpression.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "expr/Evaluator.h"
#include "expr/FunctionNames.h"
#include "expr/NumberReading.h"
#include "expr/TokenBuffer.h"
#include "platform/Errors.h"

namespace vx::expr {

namespace {

using Kind = Node::Kind;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a token that reads as a number was written as one: digits, maybe after a sign or a
// point, or an ampersand.
bool writtenAsNumber(std::string_view t) {
  size_t k = 0;
  while (k < t.size() && (t[k] == '-' || t[k] == '+' || t[k] == '.')) ++k;
  return (k < t.size() && isDigit(t[k])) || (!t.empty() && t[0] == '&');
}

bool isNumericFunction(std::string_view t) {
  return integerFunctionNamed(t) != IntegerFunction::None || mathFunctionNamed(t) != MathFunction::None;
}

// A token that an integer evaluation reads as a number although it is none, or that looks
// like a double literal and is rounded (the double evaluation reads only literals that begin
// with a digit itself; ".5" and "-2.5" come here).
std::optional<Finding> numberFinding(std::string_view t) {
  if (t.back() == '"' || t.back() == '$') return Finding::StringWhereNumber;
  if (t.back() == '#') return Finding::DoubleWhereInteger;
  if (!writtenAsNumber(t) && t[0] != '\'' && t != "}") return Finding::WordReadsZero;
  if (!isDigit(t[0]) && t[0] != '&' && t.find('.') != std::string_view::npos) return Finding::DoubleLiteralRounded;
  return std::nullopt;
}

// A token that a string evaluation passes over although it is a number. One right after a
// numeric function's name is that function's argument, read already when the function stood
// as the argument of a string function (hex$(peek(73)) passes over the 73 again).
bool passesOverNumber(std::string_view t, std::string_view before) {
  if (isNumericFunction(before)) return false;
  return t.back() == '%' || t.back() == '#' || (writtenAsNumber(t) && t[0] != '&') || isNumericFunction(t);
}

}  // namespace

// Follows the evaluators' reading of the tokens step by step, as the walk over the tokens
// makes it, and records what each step would do: the folds of a range, each function's
// arguments evaluated alone at the positions after its name, the bounds of nesting counted
// as the walk counts them, and with warnings on what it reports, where it reports it.
class ExpressionCompiler {
 public:
  explicit ExpressionCompiler(CompileContext& context)
      : c_(context), count_(context.tokens.count()), size_(context.tokens.size()) {}

  CompiledExpression compile(Fold fold, int first, int last) {
    CompiledExpression e;
    e.fold_ = fold;
    terms_.clear();
    if (c_.oracle != nullptr) {
      Node range = make(Kind::Range);
      range.position = first;
      range.count = last;
      terms_.push_back(range);
      c_.readBeyond = true;  // what the oracle reads is its own affair
    } else {
      if (last > count_) c_.readBeyond = true;
      depth_ = 1;  // the outermost evaluation
      evaluations_ = 1;
      switch (fold) {
        case Fold::Integer: integerFold(first, last); break;
        case Fold::Double: doubleFold(first, last); break;
        case Fold::String: stringFold(first, last); break;
      }
    }
    e.first_ = uint32_t(c_.nodes.size());
    e.count_ = uint32_t(terms_.size());
    c_.nodes.insert(c_.nodes.end(), terms_.begin(), terms_.end());
    e.slow_ = findings_ || e.paced() || c_.oracle != nullptr;
    e.place(c_.nodes.data());
    e.foldConstant();
    return e;
  }

 private:
  // The token at position p: the line's own up to its last token, then what earlier lines
  // left; empty before the first and beyond the buffer.
  std::string_view token(int p) {
    if (p > count_) c_.readBeyond = true;
    return c_.tokens.get(p);
  }
  void step() {
    if (c_.pace != nullptr && ++steps_ % CompiledExpression::kPacedTerms == 0) c_.pace(c_.paceWith);
  }

  static Node make(Kind kind) {
    Node o;
    o.kind = kind;
    return o;
  }
  Node name(Kind kind, std::string_view t) {
    Node o = make(kind);
    o.text = t;
    return o;
  }
  // A finding that wraps `wrapped` (or nothing: a finding alone adds nothing to a fold).
  Node finding(Finding what, std::string_view t, const Node* wrapped = nullptr) {
    findings_ = true;
    Node f = make(Kind::Finding);
    f.function = uint8_t(what);
    f.text = t;
    f.firstArgument = Node::kNone;
    if (wrapped != nullptr) {
      f.firstArgument = uint32_t(c_.nodes.size());
      c_.nodes.push_back(*wrapped);
    }
    return f;
  }
  // "mod" reads as "/": a finding, with warnings on.
  void noteOperator(std::string_view t) {
    if (t.size() == 3 && c_.warnings != nullptr) terms_.push_back(finding(Finding::ModDivides, t));
  }

  // The literals a fold begins with are folded as they are read, into one term (a line of
  // millions of literals costs no more than its value), up to one whose step stops the
  // program, which is left to stop it when it runs.
  void integerFold(int first, int last) {
    PendingOperator op = PendingOperator::Add;
    bool leading = true;
    int16_t folded = 0;
    const int end = std::min(last, size_ - 1);
    for (int i = std::max(first, 0); i <= end; ++i) {
      step();
      std::string_view t = token(i);
      if (setsOperator(t, op)) {
        noteOperator(t);
        continue;
      }
      Node term = integerTerm(i);
      // 0 combines nothing: a sum, a difference, and the product and quotient that skip it.
      if (term.kind == Kind::Nothing || (term.kind == Kind::Integer && term.integer == 0)) continue;
      term.op = op;
      if (leading && term.kind == Kind::Integer) {
        try {
          folded = combine(folded, op, term.integer);
          continue;
        } catch (const platform::RuntimeError&) {
        }
      }
      if (leading) endLeading(folded);
      leading = false;
      terms_.push_back(term);
    }
    if (leading) endLeading(folded);
  }
  // The leading literals' value, as the fold's first term (0 plus it is it).
  void endLeading(int16_t folded) {
    if (folded == 0) return;
    Node o = make(Kind::Integer);
    o.integer = folded;
    terms_.push_back(o);
  }

  // The same for doubles, as long as the leading value is no -0 (which a first term could not
  // give: 0 plus -0 is 0).
  void doubleFold(int first, int last) {
    PendingOperator op = PendingOperator::Add;
    bool leading = true;
    double folded = 0.0;
    const int end = std::min(last, size_ - 1);
    for (int i = std::max(first, 0); i <= end; ++i) {
      step();
      std::string_view t = token(i);
      if (setsOperator(t, op)) {
        noteOperator(t);
        continue;
      }
      Node term = doubleTerm(i);  // 0.0 is kept: a sum with it turns -0 into 0
      term.op = op;
      if (leading && (term.kind == Kind::Double || term.kind == Kind::Integer || term.kind == Kind::Nothing)) {
        try {
          const double next = combine(folded, op, term.kind == Kind::Double ? term.real : double(term.integer));
          if (next != 0.0 || !std::signbit(next)) {
            folded = next;
            continue;
          }
        } catch (const platform::RuntimeError&) {
        }
      }
      if (leading && folded != 0.0) {
        Node o = make(Kind::Double);
        o.real = folded;
        terms_.push_back(o);
      }
      leading = false;
      terms_.push_back(term);
    }
    if (leading) {
      Node o = make(Kind::Double);
      o.real = folded;
      terms_.push_back(o);
    }
  }

  void stringFold(int first, int last) {
    const int end = std::min(last, size_ - 1);
    for (int i = std::max(first, 0); i <= end; ++i) {
      step();
      Node piece = stringPiece(i);
      if (piece.kind != Kind::Nothing) terms_.push_back(piece);
    }
  }

  // An integer operand at position i: a variable, a function with its arguments (i moves to
  // the last of them) or a number; any other word, a quoted string or a name ending in "$" or
  // "#" reads as 0.
  Node integerTerm(int& i) {
    std::string_view t = token(i);
    if (t.empty()) return make(Kind::Nothing);
    if (t.back() == '%') return name(Kind::IntegerName, t);
    if (IntegerFunction f = integerFunctionNamed(t); f != IntegerFunction::None)
      return call(Kind::IntegerCall, uint8_t(f), signatureOf(f), i);
    if (MathFunction f = mathFunctionNamed(t); f != MathFunction::None)
      return call(Kind::IntegerMath, uint8_t(f), mathSignature(Argument::Integer), i);
    Node o = make(Kind::Integer);
    try {
      o.integer = roundToInteger(readNumber(t));
    } catch (const platform::RuntimeError&) {
      o = name(Kind::IntegerRead, t);  // it stops the program when it is reached
    }
    if (c_.warnings != nullptr)
      if (std::optional<Finding> f = numberFinding(t)) return finding(*f, t, &o);
    return o;
  }

  // A double operand at position i; an integer operand is evaluated alone: an integer
  // variable, or an integer function with its argument tokens.
  Node doubleTerm(int& i) {
    std::string_view t = token(i);
    if (t == "val") return call(Kind::DoubleVal, 0, Signature{1, {Argument::String}}, i);
    if (MathFunction f = mathFunctionNamed(t); f != MathFunction::None)
      return call(Kind::DoubleMath, uint8_t(f), mathSignature(Argument::Double), i);
    if (!t.empty() && t.back() == '#') return name(Kind::DoubleName, t);
    if (!t.empty() && isDigit(t[0])) {
      Node o = make(Kind::Double);
      try {
        o.real = readNumber(t);
      } catch (const platform::RuntimeError&) {
        o = name(Kind::DoubleRead, t);
      }
      return o;
    }
    return integerTerm(i);  // also ".5" and "-2.5", which are rounded
  }

  // A piece of a string expression: a quoted string's text, a string function's value or a
  // string variable's; any other token adds nothing.
  Node stringPiece(int& i) {
    std::string_view t = token(i);
    if (t.empty()) return make(Kind::Nothing);
    if (t.back() == '"') {
      if (t.size() < 2) return make(Kind::Nothing);
      Node o = make(Kind::Text);
      o.text = t.substr(1, t.size() - 2);
      return o;
    }
    if (t.back() == '$') {
      StringFunction f = stringFunctionNamed(t);
      if (f == StringFunction::None) return name(Kind::StringName, t);
      return call(Kind::StringCall, uint8_t(f), signatureOf(f), i);
    }
    if (c_.warnings != nullptr && (t.size() > 1 || isDigit(t[0])) && passesOverNumber(t, token(i - 1)))
      return finding(Finding::NumberWhereString, t);
    return make(Kind::Nothing);  // numbers, operators, integer and double names add nothing
  }

  // A function at position i with its arguments at i + 1, i + 2, ..., each evaluated alone;
  // i moves to the last of them. "readinf$" writes its key's token out first, as it stands.
  Node call(Kind kind, uint8_t function, Signature signature, int& i) {
    Node o = make(kind);
    o.function = function;
    if (kind == Kind::StringCall && StringFunction(function) == StringFunction::ReadInf) o.text = token(i + 2);
    const size_t first = c_.nodes.size();
    c_.nodes.resize(first + signature.count);
    for (int k = 0; k < signature.count; ++k) {
      const int p = i + 1 + k;
      const size_t slot = size_t(k);
      signature.kinds[slot] = resolved(signature.kinds[slot], token(p));
      Node a = argument(signature.kinds[slot], p);
      c_.nodes[first + slot] = a;
    }
    o.firstArgument = uint32_t(first);
    o.signature = signature;
    i += signature.count;
    return o;
  }

  // The argument at position p, evaluated alone, within the bounds of nesting: one more
  // evaluation, one level deeper. An argument beyond the line's last token is a finding.
  Node argument(Argument kind, int p) {
    ++depth_;
    ++evaluations_;
    Node o = make(Kind::Nothing);
    if (depth_ <= CompiledExpression::kDeepestNesting && evaluations_ <= CompiledExpression::kMostEvaluations)
      o = alone(kind, p);
    --depth_;
    if (p > count_ && c_.warnings != nullptr) {
      Node beyond = finding(Finding::ReadBeyondLine, c_.tokens.get(1), &o);
      beyond.position = p;
      beyond.count = count_;
      return beyond;
    }
    return o;
  }

  // Position p evaluated as a range of its own: an operator token reads as nothing.
  Node alone(Argument kind, int p) {
    if (p >= size_) return make(Kind::Nothing);
    int at = p;
    if (kind == Argument::String) return stringPiece(at);
    PendingOperator ignored;
    std::string_view t = token(p);
    if (setsOperator(t, ignored)) {
      if (t.size() == 3 && c_.warnings != nullptr) return finding(Finding::ModDivides, t);
      return make(Kind::Nothing);
    }
    return kind == Argument::Integer ? integerTerm(at) : doubleTerm(at);
  }

  CompileContext& c_;
  const int count_;
  const int size_;
  std::vector<Node> terms_;
  bool findings_ = false;
  int depth_ = 0;
  long evaluations_ = 0;
  long steps_ = 0;
};

// The fold of literals done once, with the evaluators' steps; a fold that stops the program
// (an overflow, a string too long) is left to stop it each time it runs.
void CompiledExpression::foldConstant() {
  if (slow_) return;
  auto plain = [&](const Node& o) {
    if (fold_ == Fold::Integer) return o.kind == Kind::Integer || o.kind == Kind::IntegerName;
    if (fold_ == Fold::Double) {
      if (o.kind == Kind::DoubleMath) {  // "abs" ... "fix" of a literal or a variable
        const Kind of = argument(o, 0).kind;
        return of == Kind::Double || of == Kind::DoubleName;
      }
      return o.kind == Kind::Double || o.kind == Kind::DoubleName;
    }
    return o.kind == Kind::Text || o.kind == Kind::StringName;
  };
  simple_ = std::all_of(begin(), end(), plain);
  auto literal = [&](const Node& o) {
    return o.kind == Kind::Integer || o.kind == Kind::Nothing || (o.kind == Kind::Double && fold_ == Fold::Double) ||
           (o.kind == Kind::Text && count_ == 1 && o.text.size() <= Evaluator::kLongestString);
  };
  if (!std::all_of(begin(), end(), literal)) return;
  try {
    for (const Node& o : *this) {
      switch (fold_) {
        case Fold::Integer: integerConstant_ = combine(integerConstant_, o.op, o.integer); break;
        case Fold::Double:
          doubleConstant_ = combine(doubleConstant_, o.op, o.kind == Kind::Double ? o.real : double(o.integer));
          break;
        case Fold::String: textConstant_ = o.text; break;
      }
    }
  } catch (const platform::RuntimeError&) {
    integerConstant_ = 0;
    doubleConstant_ = 0.0;
    return;
  }
  shape_ = Shape::Constant;
}

// A variable alone, or a variable and a literal or a second variable, each with its record
// found: the evaluation is one step of the fold. (The first term of a fold adds its value to
// 0, which an integer sum leaves as it is; a double sum turns -0 into 0, which the short
// forms of the double evaluation do as well.)
void CompiledExpression::takeShape() const {
  const Kind name = fold_ == Fold::Integer ? Kind::IntegerName : Kind::DoubleName;
  const Kind literal = fold_ == Fold::Integer ? Kind::Integer : Kind::Double;
  // A double fold's terms may also be "abs" ... "fix" of a literal or a variable.
  auto operand = [&](const Node& o) { return o.kind == literal || o.kind == name; };
  auto math = [&](const Node& o) { return fold_ == Fold::Double && o.kind == Kind::DoubleMath && operand(argument(o, 0)); };
  if (!std::all_of(begin(), end(), [&](const Node& o) { return operand(o) || math(o); })) {
    shapeTaken_ = true;  // each term in turn
    return;
  }
  // Not yet while a record is not found: the evaluation finds them as it reaches them.
  auto found = [&](const Node& o) { return o.kind == literal || o.record >= 0; };
  if (!std::all_of(begin(), end(), [&](const Node& o) { return o.kind == Kind::DoubleMath ? found(argument(o, 0)) : found(o); }))
    return;
  shapeTaken_ = true;
  shape_ = Shape::Known;
  const Node* t = begin();
  if (count_ == 0 || count_ > 2 || t[0].kind != name || t[0].op != PendingOperator::Add) return;
  a_ = t[0].record;
  if (count_ == 1) {
    shape_ = Shape::Record;
    return;
  }
  const PendingOperator op = t[1].op;
  if (op != PendingOperator::Add && op != PendingOperator::Subtract) return;
  const bool add = op == PendingOperator::Add;
  if (t[1].kind == literal) {
    doubleConstant_ = t[1].real;
    if (fold_ == Fold::Integer) {  // a - n wraps as a + (-n) does
      integerConstant_ = add ? t[1].integer : int16_t(uint16_t(-uint16_t(t[1].integer)));
      shape_ = Shape::RecordAddLiteral;
    } else {
      shape_ = add ? Shape::RecordAddLiteral : Shape::RecordSubtractLiteral;
    }
  } else if (t[1].kind == name && t[1].record >= 0) {
    b_ = t[1].record;
    shape_ = add ? Shape::RecordAddRecord : Shape::RecordSubtractRecord;
  }
}

CompiledExpression CompiledExpression::compile(CompileContext& context, Fold fold, int first, int last) {
  return ExpressionCompiler(context).compile(fold, first, last);
}

}  // namespace vx::expr
