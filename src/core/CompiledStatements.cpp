#include "core/Interpreter.h"

namespace vx::core {

using Statement = CompiledLine::Statement;

// A compiled line runs the statement its form names, with the same steps as on the tokens.
// The shortest are done here; each of the others has a function of its own for each type of
// its operands, so that the dispatch is one jump and every statement keeps only what it needs.
// A numeric statement whose variables are all found runs with KnownOperands, which look up
// nothing.
void Interpreter::runCompiledLine(Script& script, uint32_t position, const CachedLine& cached) {
  constexpr ValueType I = ValueType::Integer, D = ValueType::Double, S = ValueType::String;
  const CompiledLine& c = *cached.compiled;
  switch (c.form) {
    case formOf(Statement::Nothing, I): return;
    case formOf(Statement::Next, I):
    case formOf(Statement::LoopBack, I): jumpBack(script); return;
    case formOf(Statement::Do, I): pushLoop(script.entry, position); return;
    case formOf(Statement::Assign, I):
      if (c.known()) return compiledStatement<Statement::Assign, I, KnownOperands>(script, position, cached);
      return compiledStatement<Statement::Assign, I, CompiledOperands>(script, position, cached);
    case formOf(Statement::Assign, D):
      if (c.known()) return compiledStatement<Statement::Assign, D, KnownOperands>(script, position, cached);
      return compiledStatement<Statement::Assign, D, CompiledOperands>(script, position, cached);
    case formOf(Statement::Assign, S): return compiledStatement<Statement::Assign, S, CompiledOperands>(script, position, cached);
    case formOf(Statement::For, I):
      if (c.known()) return compiledStatement<Statement::For, I, KnownOperands>(script, position, cached);
      return compiledStatement<Statement::For, I, CompiledOperands>(script, position, cached);
    case formOf(Statement::LoopUntil, I):
      if (c.known()) return compiledStatement<Statement::LoopUntil, I, KnownOperands>(script, position, cached);
      return compiledStatement<Statement::LoopUntil, I, CompiledOperands>(script, position, cached);
    case formOf(Statement::LoopUntil, S):
      return compiledStatement<Statement::LoopUntil, S, CompiledOperands>(script, position, cached);
    case formOf(Statement::If, I):
      if (c.known()) return compiledStatement<Statement::If, I, KnownOperands>(script, position, cached);
      return compiledStatement<Statement::If, I, CompiledOperands>(script, position, cached);
    case formOf(Statement::If, D):
      if (c.known()) return compiledStatement<Statement::If, D, KnownOperands>(script, position, cached);
      return compiledStatement<Statement::If, D, CompiledOperands>(script, position, cached);
    case formOf(Statement::If, S): return compiledStatement<Statement::If, S, CompiledOperands>(script, position, cached);
    case formOf(Statement::Select, I): return compiledStatement<Statement::Select, I, CompiledOperands>(script, position, cached);
    case formOf(Statement::Select, S): return compiledStatement<Statement::Select, S, CompiledOperands>(script, position, cached);
    case formOf(Statement::Case, I): return compiledStatement<Statement::Case, I, CompiledOperands>(script, position, cached);
    case formOf(Statement::ExitFor, I): return compiledStatement<Statement::ExitFor, I, CompiledOperands>(script, position, cached);
    case formOf(Statement::ExitDo, I): return compiledStatement<Statement::ExitDo, I, CompiledOperands>(script, position, cached);
    case formOf(Statement::Print, I): return compiledStatement<Statement::Print, I, CompiledOperands>(script, position, cached);
    case formOf(Statement::Print, S): return compiledStatement<Statement::Print, S, CompiledOperands>(script, position, cached);
    default: return runOnTokens(script, position, cached);  // no form the compiler makes
  }
}

void Interpreter::runOnTokens(Script& script, uint32_t position, const CachedLine& cached) {
  tokens_.show(cached.view);
  runTokenizedLine(script, position, cached.keyword, &cached);
}

template <CompiledLine::Statement kStatement, ValueType kType, typename Operands>
void Interpreter::compiledStatement(Script& script, uint32_t position, const CachedLine& cached) {
  const CompiledLine& c = *cached.compiled;
  const Line line{script, position, evaluatorFor(script), &cached};
  Operands operands(line.eval, operandText_, c.operands.data());
  auto target = [&c] {
    if constexpr (std::is_same_v<Operands, KnownOperands>) return c.knownTarget();
    else return c.targetRef();
  };
  if constexpr (kStatement == Statement::Assign) assignValue(line, target(), kType, operands);
  if constexpr (kStatement == Statement::For) forLoop(line, target(), operands, c.step);
  if constexpr (kStatement == Statement::LoopUntil) loopUntil(line, kType, c.comparison, operands);
  if constexpr (kStatement == Statement::If) compareAndSkip(line, kType, c.comparison, operands);
  if constexpr (kStatement == Statement::Select) selectCase(line, kType, operands);
  if constexpr (kStatement == Statement::Case) SkipBlock(line, Block::EndSelect);
  if constexpr (kStatement == Statement::ExitFor) exitLoop(line, Block::Next);
  if constexpr (kStatement == Statement::ExitDo) exitLoop(line, Block::Loop);
  if constexpr (kStatement == Statement::Print) printValue(line, c.value, kType, operands);
}

}  // namespace vx::core
