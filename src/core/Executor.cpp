// The executor: what runs a compiled line, made from the statement table. Each row's body is
// reached through one pointer kept with the line (CompiledLine::run); a TYPED row has one for
// each type of its values, and a kept line whose first run found all its variables changes to
// the form that looks nothing up.
#include "core/TypedStatements.h"

namespace vx::core {

template <Statement S, ValueType T, bool Known>
struct RunnerOf;

#define VX_RUNNER(name, row, body)                                   \
  template <ValueType T, bool Known>                                 \
  struct RunnerOf<Statement::name, T, Known> {                       \
    static void run(Interpreter& in, const Exec& x) { in.body(x); }  \
  };
#define VX_TYPED_RUNNER(name, row, body)                                          \
  template <ValueType T, bool Known>                                              \
  struct RunnerOf<Statement::name, T, Known> {                                    \
    static void run(Interpreter& in, const Exec& x) { in.body<T, Known>(x); }     \
  };
VX_STATEMENTS(VX_RUNNER, VX_TYPED_RUNNER)
#undef VX_RUNNER
#undef VX_TYPED_RUNNER

namespace {

// Every numeric value of the line known and the variable it sets found.
bool allFound(const CompiledLine& line) {
  const table::Row& row = line.row();
  for (int k = 0; k < row.operandCount; ++k) {
    if (!line.has(k)) continue;
    if (row.operands[size_t(k)].read == table::Read::Name && line.target.record < 0) return false;
    for (int s = 0; s < row.operands[size_t(k)].slots(); ++s) {
      const expr::CompiledExpression& e = line.values[size_t(row.slot(k) + s)];
      if (e.fold() != expr::Fold::String && !e.known()) return false;
    }
  }
  return true;
}

// A kept line's first run, after which it runs in the form its values allow.
template <Statement S, ValueType T>
void firstRun(Interpreter& in, const Exec& x) {
  RunnerOf<S, T, false>::run(in, x);
  x.line.run = allFound(x.line) ? &RunnerOf<S, T, true>::run : &RunnerOf<S, T, false>::run;
}

template <Statement S>
Runner typedRunner(ValueType type, bool kept) {
  switch (type) {
    case ValueType::Integer: return kept ? &firstRun<S, ValueType::Integer> : &RunnerOf<S, ValueType::Integer, false>::run;
    case ValueType::Double: return kept ? &firstRun<S, ValueType::Double> : &RunnerOf<S, ValueType::Double, false>::run;
    case ValueType::String: break;
  }
  return kept ? &firstRun<S, ValueType::String> : &RunnerOf<S, ValueType::String, false>::run;
}

}  // namespace

Runner Interpreter::runnerOf(const CompiledLine& line, bool kept) {
  switch (line.statement) {
#define VX_RUNNER_CASE(name, row, body) \
  case Statement::name: return &RunnerOf<Statement::name, ValueType::Integer, false>::run;
#define VX_TYPED_RUNNER_CASE(name, row, body) \
  case Statement::name: return typedRunner<Statement::name>(line.type, kept);
    VX_STATEMENTS(VX_RUNNER_CASE, VX_TYPED_RUNNER_CASE)
#undef VX_RUNNER_CASE
#undef VX_TYPED_RUNNER_CASE
  }
  return &RunnerOf<Statement::Nothing, ValueType::Integer, false>::run;
}

}  // namespace vx::core
