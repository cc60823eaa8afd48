#pragma once
#include <cstdint>
#include <string>

namespace vx::expr {

class Evaluator;

// An evaluation of token ranges of the buffer as the line runs, beside the compiled one: the
// tests' oracle, the plain walk over the tokens, plugs in here (CompileContext::oracle).
class RangeEvaluator {
 public:
  virtual ~RangeEvaluator() = default;
  virtual int16_t integer(Evaluator& context, int first, int last) const = 0;
  virtual double real(Evaluator& context, int first, int last) const = 0;
  virtual std::string text(Evaluator& context, int first, int last) const = 0;
};

}  // namespace vx::expr
