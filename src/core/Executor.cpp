// The executor: what runs a compiled line, made from the statement table. Each row's body is
// reached through one pointer kept with the line (CompiledLine::run); a TYPED row has one for
// each type of its values.
#include "core/TypedStatements.h"

namespace vx::core {

template <Statement S, ValueType T>
struct RunnerOf;

#define VX_RUNNER(name, row, body)                                  \
  template <ValueType T>                                            \
  struct RunnerOf<Statement::name, T> {                             \
    static void run(Interpreter& in, const Exec& x) { in.body(x); } \
  };
#define VX_TYPED_RUNNER(name, row, body)                                \
  template <ValueType T>                                                \
  struct RunnerOf<Statement::name, T> {                                 \
    static void run(Interpreter& in, const Exec& x) { in.body<T>(x); } \
  };
VX_STATEMENTS(VX_RUNNER, VX_TYPED_RUNNER)
#undef VX_RUNNER
#undef VX_TYPED_RUNNER

namespace {

template <Statement S>
Runner typedRunner(ValueType type) {
  switch (type) {
    case ValueType::Integer: return &RunnerOf<S, ValueType::Integer>::run;
    case ValueType::Double: return &RunnerOf<S, ValueType::Double>::run;
    case ValueType::String: break;
  }
  return &RunnerOf<S, ValueType::String>::run;
}

// A "for" whose end and step (if any) are literals.
bool countsToConstant(const CompiledLine& line) {
  return line.values[kSlot<Statement::For, 2>].constant() &&
         (!line.has(3) || line.values[kSlot<Statement::For, 3>].constant());
}

}  // namespace

// The faster forms of a row's body, for lines whose operands allow them.
struct FasterForms {
  static void forToConstant(Interpreter& in, const Exec& x) { in.forToConstant(x); }
};

InPlace Interpreter::inPlaceFormOf(const CompiledLine& line) {
  const bool integer = line.type == ValueType::Integer;
  switch (line.statement) {
    case Statement::Next:
    case Statement::LoopBack: return InPlace::Next;  // goes back as "next" does
    case Statement::Assign:
    case Statement::Let: return integer ? InPlace::AssignInteger : line.type == ValueType::Double ? InPlace::AssignDouble : InPlace::No;
    case Statement::For: return countsToConstant(line) ? InPlace::ForToConstant : InPlace::No;
    case Statement::If: return integer ? InPlace::IfInteger : InPlace::No;
    case Statement::EndBlock: return InPlace::EndBlock;
    case Statement::LoopUntil: return integer ? InPlace::LoopUntilInteger : InPlace::No;
    case Statement::Do: return InPlace::Do;
    default: return InPlace::No;
  }
}

Runner Interpreter::runnerOf(const CompiledLine& line) {
  if (line.statement == Statement::For && countsToConstant(line)) return &FasterForms::forToConstant;
  switch (line.statement) {
#define VX_RUNNER_CASE(name, row, body) \
  case Statement::name: return &RunnerOf<Statement::name, ValueType::Integer>::run;
#define VX_TYPED_RUNNER_CASE(name, row, body) \
  case Statement::name: return typedRunner<Statement::name>(line.type);
    VX_STATEMENTS(VX_RUNNER_CASE, VX_TYPED_RUNNER_CASE)
#undef VX_RUNNER_CASE
#undef VX_TYPED_RUNNER_CASE
  }
  return &RunnerOf<Statement::Nothing, ValueType::Integer>::run;
}

}  // namespace vx::core
