#pragma once
#include <cstdint>
#include <string>

#include "expr/Evaluator.h"
#include "expr/RangeEvaluator.h"
#include "expr/TokenBuffer.h"

namespace vx::test {

// The evaluation of token ranges as a plain walk over the tokens of the buffer, the way the
// interpreter once evaluated every line: strictly left to right, a pending operator, each
// function taking its arguments from the positions after its name, evaluated alone, also
// beyond the range; the bounds of nesting counted at every evaluation. The differential
// tests hold the compiled expressions to it (InterpreterOptions::oracle), and it applies the
// same function values (expr::Evaluator).
class TokenWalk final : public expr::RangeEvaluator {
 public:
  TokenWalk() = default;
  explicit TokenWalk(const expr::TokenBuffer& tokens) : tokens_(&tokens) {}
  // The buffer it walks: an interpreter's, once the interpreter is made.
  void readFrom(const expr::TokenBuffer& tokens) { tokens_ = &tokens; }

  int16_t integer(expr::Evaluator& context, int first, int last) const override;
  double real(expr::Evaluator& context, int first, int last) const override;
  std::string text(expr::Evaluator& context, int first, int last) const override;

 private:
  int16_t integerTerm(expr::Evaluator& context, int& i) const;
  double doubleValue(expr::Evaluator& context, int& i) const;
  void evaluateArguments(expr::Evaluator& context, expr::Signature signature, int& i, expr::Arguments& a,
                         std::array<std::string, 3>& held) const;

  // Counts the evaluations in progress and those of the outermost one.
  class Nesting {
   public:
    explicit Nesting(const TokenWalk& w) : w_(w) {
      if (w_.depth_++ == 0) w_.evaluations_ = 0;
      ++w_.evaluations_;
    }
    ~Nesting() { --w_.depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    bool allowed() const {
      return w_.depth_ <= expr::CompiledExpression::kDeepestNesting &&
             w_.evaluations_ <= expr::CompiledExpression::kMostEvaluations;
    }

   private:
    const TokenWalk& w_;
  };
  static int firstStored(int first) { return first > 0 ? first : 0; }
  int lastStored(int last) const { return last < tokens_->size() ? last : tokens_->size() - 1; }

  const expr::TokenBuffer* tokens_ = nullptr;
  mutable int depth_ = 0;
  mutable long evaluations_ = 0;
};

}  // namespace vx::test
