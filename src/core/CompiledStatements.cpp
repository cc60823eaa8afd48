#include "core/Interpreter.h"

namespace vx::core {

using Statement = CompiledLine::Statement;

// A compiled line runs the statement its form names, with the same steps as on the tokens.
// The shortest are done here; each of the others has a function of its own, so that the
// dispatch is one jump and every statement keeps only what it needs.
void Interpreter::runCompiledLine(Script& script, uint32_t position, const CachedLine& cached) {
  switch (cached.compiled->statement) {
    case Statement::Nothing: return;
    case Statement::Next:
    case Statement::LoopBack: jumpBack(script); return;
    case Statement::Do: pushLoop(script.entry, position); return;
    case Statement::Assign: return compiledStatement<Statement::Assign>(script, position, cached);
    case Statement::For: return compiledStatement<Statement::For>(script, position, cached);
    case Statement::LoopUntil: return compiledStatement<Statement::LoopUntil>(script, position, cached);
    case Statement::If: return compiledStatement<Statement::If>(script, position, cached);
    case Statement::Select: return compiledStatement<Statement::Select>(script, position, cached);
    case Statement::Case: return compiledStatement<Statement::Case>(script, position, cached);
    case Statement::ExitFor: return compiledStatement<Statement::ExitFor>(script, position, cached);
    case Statement::ExitDo: return compiledStatement<Statement::ExitDo>(script, position, cached);
    case Statement::Print: return compiledStatement<Statement::Print>(script, position, cached);
  }
}

template <CompiledLine::Statement kStatement>
void Interpreter::compiledStatement(Script& script, uint32_t position, const CachedLine& cached) {
  const CompiledLine& c = *cached.compiled;
  const Line line{script, position, evaluatorFor(script), &cached};
  CompiledOperands operands(line.eval, operandText_, c.operands.data());
  if constexpr (kStatement == Statement::Assign) assignValue(line, c.targetRef(), c.type, operands);
  if constexpr (kStatement == Statement::For) forLoop(line, c.targetRef(), operands, c.step);
  if constexpr (kStatement == Statement::LoopUntil) loopUntil(line, c.type, c.comparison, operands);
  if constexpr (kStatement == Statement::If) compareAndSkip(line, c.type, c.comparison, operands);
  if constexpr (kStatement == Statement::Select) selectCase(line, c.type, operands);
  if constexpr (kStatement == Statement::Case) SkipBlock(line, Block::EndSelect);
  if constexpr (kStatement == Statement::ExitFor) exitLoop(line, Block::Next);
  if constexpr (kStatement == Statement::ExitDo) exitLoop(line, Block::Loop);
  if constexpr (kStatement == Statement::Print) printValue(line, c.value, c.type, operands);
}

}  // namespace vx::core
