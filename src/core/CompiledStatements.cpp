/*
 * Runs cached lines in either of their two forms. A compiled line goes through a template instance
 * chosen by statement, type and operand reader, which passes the stored operands, operator and
 * target to the handlers that the token statements share. A line without a compiled form has its
 * tokens put in the buffer and runs from there.
 */
#include "core/Interpreter.h"

namespace vx::core {

using Statement = CompiledLine::Statement;

void Interpreter::runOnTokens(Script& script, uint32_t position, const CachedLine& cached) {
  // The token statements read tokens_, not the cached line, so the buffer has to show this line
  // before it runs.
  tokens_.show(cached.view);
  runTokenizedLine(script, position, cached.keyword, &cached);
}

// The template arguments must agree with the statement and type stored in the line, as nothing
// here compares them, and cached.compiled must not be null.
template <CompiledLine::Statement kStatement, ValueType kType, typename Operands>
void Interpreter::compiledStatement(Script& script, uint32_t position, const CachedLine& cached) {
  const CompiledLine& c = *cached.compiled;
  // Passing the cached line along lets block skips and "select" scans keep the positions they
  // find, so later runs need not scan again.
  const Line line{script, position, evaluatorFor(script), &cached};
  Operands operands(line.eval, operandText_, c.operands.data());
  // A known target hands over its record number itself; otherwise the handler gets a pointer to
  // the record. The two are different types, and forLoop takes the one that belongs to its operand
  // reader.
  auto target = [&c] {
    if constexpr (std::is_same_v<Operands, KnownOperands>) return c.knownTarget();
    else return c.targetRef();
  };
  // Just one of these conditions holds in an instance. The other calls are discarded at compile
  // time, so a handler needs no instance for combinations that are not listed below.
  if constexpr (kStatement == Statement::Assign) assignValue(line, target(), kType, operands);
  if constexpr (kStatement == Statement::For) forLoop(line, target(), operands, c.step);
  if constexpr (kStatement == Statement::LoopUntil) loopUntil(line, kType, c.comparison, operands);
  if constexpr (kStatement == Statement::If) compareAndSkip(line, kType, c.comparison, operands);
  if constexpr (kStatement == Statement::Select) selectCase(line, kType, operands);
  // A "case" line is run only when the body of a matched case has reached it, so the rest of the
  // block is skipped.
  if constexpr (kStatement == Statement::Case) SkipBlock(line, Block::EndSelect);
  if constexpr (kStatement == Statement::ExitFor) exitLoop(line, Block::Next);
  if constexpr (kStatement == Statement::ExitDo) exitLoop(line, Block::Loop);
  if constexpr (kStatement == Statement::Print) printValue(line, c.value, kType, operands);
}

// The template is defined in this source file, so code elsewhere can link only to the combinations
// listed here. A new one needs its own line, and a matching instance of its handler where that is
// defined.
template void Interpreter::compiledStatement<Statement::Assign, ValueType::Double, CompiledOperands>(Script&, uint32_t, const CachedLine&);
template void Interpreter::compiledStatement<Statement::Assign, ValueType::Double, KnownOperands>(Script&, uint32_t, const CachedLine&);
template void Interpreter::compiledStatement<Statement::Assign, ValueType::Integer, CompiledOperands>(Script&, uint32_t, const CachedLine&);
template void Interpreter::compiledStatement<Statement::Assign, ValueType::Integer, KnownOperands>(Script&, uint32_t, const CachedLine&);
template void Interpreter::compiledStatement<Statement::Assign, ValueType::String, CompiledOperands>(Script&, uint32_t, const CachedLine&);
// "case" and the exits leave the type at its default, so Integer is the only one they need.
template void Interpreter::compiledStatement<Statement::Case, ValueType::Integer, CompiledOperands>(Script&, uint32_t, const CachedLine&);
template void Interpreter::compiledStatement<Statement::ExitDo, ValueType::Integer, CompiledOperands>(Script&, uint32_t, const CachedLine&);
template void Interpreter::compiledStatement<Statement::ExitFor, ValueType::Integer, CompiledOperands>(Script&, uint32_t, const CachedLine&);
template void Interpreter::compiledStatement<Statement::For, ValueType::Integer, CompiledOperands>(Script&, uint32_t, const CachedLine&);
template void Interpreter::compiledStatement<Statement::For, ValueType::Integer, KnownOperands>(Script&, uint32_t, const CachedLine&);
template void Interpreter::compiledStatement<Statement::If, ValueType::Double, CompiledOperands>(Script&, uint32_t, const CachedLine&);
template void Interpreter::compiledStatement<Statement::If, ValueType::Double, KnownOperands>(Script&, uint32_t, const CachedLine&);
template void Interpreter::compiledStatement<Statement::If, ValueType::Integer, CompiledOperands>(Script&, uint32_t, const CachedLine&);
template void Interpreter::compiledStatement<Statement::If, ValueType::Integer, KnownOperands>(Script&, uint32_t, const CachedLine&);
template void Interpreter::compiledStatement<Statement::If, ValueType::String, CompiledOperands>(Script&, uint32_t, const CachedLine&);
// loopUntil and selectCase treat whatever is not a string as an integer, hence no Double for
// either.
template void Interpreter::compiledStatement<Statement::LoopUntil, ValueType::Integer, CompiledOperands>(Script&, uint32_t, const CachedLine&);
template void Interpreter::compiledStatement<Statement::LoopUntil, ValueType::Integer, KnownOperands>(Script&, uint32_t, const CachedLine&);
template void Interpreter::compiledStatement<Statement::LoopUntil, ValueType::String, CompiledOperands>(Script&, uint32_t, const CachedLine&);
template void Interpreter::compiledStatement<Statement::Print, ValueType::Integer, CompiledOperands>(Script&, uint32_t, const CachedLine&);
template void Interpreter::compiledStatement<Statement::Print, ValueType::String, CompiledOperands>(Script&, uint32_t, const CachedLine&);
// selectCase has no instance for KnownOperands, so "select" uses CompiledOperands even when its
// selector is known.
template void Interpreter::compiledStatement<Statement::Select, ValueType::Integer, CompiledOperands>(Script&, uint32_t, const CachedLine&);
template void Interpreter::compiledStatement<Statement::Select, ValueType::String, CompiledOperands>(Script&, uint32_t, const CachedLine&);

}  // namespace vx::core
