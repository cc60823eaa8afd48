#include "core/Interpreter.h"

namespace vx::core {

// A compiled line runs the statement its form names, with the same steps as on the tokens.
void Interpreter::runCompiledLine(Script& script, uint32_t position, const CachedLine& cached) {
  using Statement = CompiledLine::Statement;
  const CompiledLine& c = *cached.compiled;
  const Line line{script, position, evaluatorFor(script), &cached};
  CompiledOperands operands(line.eval, operandText_, c.operands.data());
  switch (c.statement) {
    case Statement::Nothing: return;
    case Statement::Assign: assignValue(line, c.targetRef(), c.type, operands); return;
    case Statement::For: forLoop(line, c.targetRef(), operands, c.step); return;
    case Statement::Next:
    case Statement::LoopBack: jumpBack(script); return;
    case Statement::Do: pushLoop(script.entry, position); return;
    case Statement::LoopUntil: loopUntil(line, c.type, c.comparison, operands); return;
    case Statement::If: compareAndSkip(line, c.type, c.comparison, operands); return;
    case Statement::Select: selectCase(line, c.type, operands); return;
    case Statement::Case: SkipBlock(line, Block::EndSelect); return;
    case Statement::ExitFor: exitLoop(line, Block::Next); return;
    case Statement::ExitDo: exitLoop(line, Block::Loop); return;
    case Statement::Print: printValue(line, c.value, c.type, operands); return;
  }
}

}  // namespace vx::core
