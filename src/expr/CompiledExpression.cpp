#include "expr/CompiledExpression.h"

#include "expr/Evaluator.h"
#include "expr/FunctionNames.h"
#include "expr/NumberReading.h"
#include "platform/Errors.h"

namespace vx::expr {

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

// Follows the evaluators' reading of the tokens step by step (Evaluator.cpp) and records
// what each step would do. It gives up (ok() false) at the first position it would read
// beyond the line, and beyond the bounds of the compiled form.
class ExpressionCompiler {
 public:
  ExpressionCompiler(std::span<const std::string_view> tokens, CompiledExpression& out) : tokens_(tokens), out_(out) {}

  bool ok() const { return ok_; }

  void fold(Fold fold, int first, int last) {
    out_.fold_ = fold;
    if (first < 1) ok_ = false;
    PendingOperator op = PendingOperator::Add;
    for (int i = first; ok_ && i <= last; ++i) {
      if (fold != Fold::String && setsOperator(token(i), op)) continue;
      Operand term = fold == Fold::Integer ? integerTerm(i) : fold == Fold::Double ? doubleTerm(i) : stringPiece(i);
      if (fold != Fold::Double && term.kind == Operand::Kind::Nothing) continue;  // combines nothing
      if (fold == Fold::Integer && term.kind == Operand::Kind::Integer && term.integer == 0) continue;
      term.op = op;
      out_.terms_.push_back(std::move(term));
    }
  }

 private:
  // The token at position p, which must be one of the line's.
  std::string_view token(int p) {
    if (p < 1 || p > int(tokens_.size())) {
      ok_ = false;
      return {};
    }
    return tokens_[size_t(p - 1)];
  }

  Operand make(Operand::Kind kind) {
    if (++operands_ > CompiledExpression::kMostOperands) ok_ = false;
    Operand o;
    o.kind = kind;
    return o;
  }

  // An integer operand at position i: a variable, a function with its arguments (i moves to
  // the last of them) or a number.
  Operand integerTerm(int& i) {
    std::string_view t = token(i);
    if (t.empty()) return make(Operand::Kind::Nothing);
    if (t.back() == '%') return name(Operand::Kind::IntegerName, t);
    if (IntegerFunction f = integerFunctionNamed(t); f != IntegerFunction::None)
      return call(Operand::Kind::IntegerCall, uint8_t(f), signatureOf(f), i);
    if (MathFunction f = mathFunctionNamed(t); f != MathFunction::None)
      return call(Operand::Kind::IntegerMath, uint8_t(f), mathSignature(Argument::Integer), i);
    Operand o = make(Operand::Kind::Integer);
    try {
      o.integer = roundToInteger(readNumber(t));
    } catch (const platform::RuntimeError&) {
      ok_ = false;  // the line stops the program; the token path says how
    }
    return o;
  }

  // A double operand at position i; an integer operand otherwise.
  Operand doubleTerm(int& i) {
    std::string_view t = token(i);
    if (t == "val") return call(Operand::Kind::DoubleVal, 0, Signature{1, {Argument::String}}, i);
    if (MathFunction f = mathFunctionNamed(t); f != MathFunction::None)
      return call(Operand::Kind::DoubleMath, uint8_t(f), mathSignature(Argument::Double), i);
    if (!t.empty() && t.back() == '#') return name(Operand::Kind::DoubleName, t);
    if (!t.empty() && isDigit(t[0])) {
      Operand o = make(Operand::Kind::Double);
      try {
        o.real = readNumber(t);
      } catch (const platform::RuntimeError&) {
        ok_ = false;
      }
      return o;
    }
    return integerTerm(i);
  }

  // A piece of a string expression: a quoted string's text, a string function's value or a
  // string variable's; any other token adds nothing.
  Operand stringPiece(int& i) {
    std::string_view t = token(i);
    if (t.empty()) return make(Operand::Kind::Nothing);
    if (t.back() == '"') {
      if (t.size() < 2) return make(Operand::Kind::Nothing);
      Operand o = make(Operand::Kind::Text);
      o.text = t.substr(1, t.size() - 2);
      return o;
    }
    if (t.back() != '$') return make(Operand::Kind::Nothing);
    StringFunction f = stringFunctionNamed(t);
    if (f == StringFunction::None) return name(Operand::Kind::StringName, t);
    std::string key;
    if (f == StringFunction::ReadInf) key = token(i + 2);  // written out as it stands
    Operand o = call(Operand::Kind::StringCall, uint8_t(f), signatureOf(f), i);
    o.text = std::move(key);
    return o;
  }

  Operand name(Operand::Kind kind, std::string_view t) {
    Operand o = make(kind);
    o.text = t;
    return o;
  }

  // A function at position i with its arguments at i + 1, i + 2, ..., each evaluated alone;
  // i moves to the last of them.
  Operand call(Operand::Kind kind, uint8_t function, Signature signature, int& i) {
    Operand o = make(kind);
    o.function = function;
    const size_t first = out_.arguments_.size();
    o.firstArgument = uint32_t(first);
    out_.arguments_.resize(first + signature.count);
    for (int k = 0; ok_ && k < signature.count; ++k) {
      const int p = i + 1 + k;
      signature.kinds[size_t(k)] = resolved(signature.kinds[size_t(k)], token(p));
      Operand argument = alone(signature.kinds[size_t(k)], p);
      out_.arguments_[first + size_t(k)] = std::move(argument);
    }
    o.signature = signature;
    i += signature.count;
    return o;
  }

  // The value of position p evaluated alone, of the given kind.
  Operand alone(Argument kind, int p) {
    if (++depth_ > CompiledExpression::kDeepestNesting) ok_ = false;
    Operand o;
    if (!ok_) {
      o = make(Operand::Kind::Nothing);
    } else if (kind == Argument::String) {
      o = stringPiece(p);
    } else {
      PendingOperator ignored;
      if (setsOperator(token(p), ignored)) o = make(Operand::Kind::Nothing);
      else o = kind == Argument::Integer ? integerTerm(p) : doubleTerm(p);
    }
    --depth_;
    return o;
  }

  std::span<const std::string_view> tokens_;
  CompiledExpression& out_;
  bool ok_ = true;
  int operands_ = 0;
  int depth_ = 0;
};

// The fold of literals done once, with the evaluators' steps; a fold that stops the program
// (an overflow, a string too long) is left to stop it each time it runs.
void CompiledExpression::foldConstant() {
  using Kind = Operand::Kind;
  auto plain = [&](const Operand& o) {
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
  simple_ = true;
  for (const Operand& o : terms_) simple_ = simple_ && plain(o);
  auto literal = [&](const Operand& o) {
    return o.kind == Kind::Integer || o.kind == Kind::Text || o.kind == Kind::Nothing ||
           (o.kind == Kind::Double && fold_ == Fold::Double);
  };
  for (const Operand& o : terms_)
    if (!literal(o)) return;
  try {
    for (const Operand& o : terms_) {
      switch (fold_) {
        case Fold::Integer: integerConstant_ = combine(integerConstant_, o.op, o.integer); break;
        case Fold::Double:
          doubleConstant_ = combine(doubleConstant_, o.op, o.kind == Kind::Double ? o.real : double(o.integer));
          break;
        case Fold::String:
          if (o.text.size() > Evaluator::kLongestString - textConstant_.size()) return;
          textConstant_ += o.text;
          break;
      }
    }
  } catch (const platform::RuntimeError&) {
    return;
  }
  constant_ = true;
}

size_t CompiledExpression::footprint() const {
  size_t bytes = (terms_.capacity() + arguments_.capacity()) * sizeof(Operand) + textConstant_.capacity();
  for (const auto* operands : {&terms_, &arguments_})
    for (const Operand& o : *operands) bytes += o.text.capacity();
  return bytes;
}

std::optional<CompiledExpression> CompiledExpression::compile(Fold fold, std::span<const std::string_view> tokens,
                                                              int first, int last) {
  CompiledExpression e;
  ExpressionCompiler compiler(tokens, e);
  compiler.fold(fold, first, last);
  if (!compiler.ok()) return std::nullopt;
  e.foldConstant();
  return e;
}

}  // namespace vx::expr
