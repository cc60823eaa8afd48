#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/StatementTable.h"
#include "core/Values.h"
#include "expr/CompiledExpression.h"

namespace vx::core {

class Interpreter;
struct CachedLine;
struct CompiledLine;
struct Script;

// The line being run, as a statement's body sees it: the script it belongs to, where it
// starts in the script's copy (`LinePosition`), its compiled form, and the line as the cache
// keeps it (none on the plain path, whose forward scans read the copy). The interpreter keeps
// one, which the scheduler sets for each line.
struct Exec {
  Script* script = nullptr;
  uint32_t position = 0;
  const CompiledLine* line = nullptr;
  const CachedLine* cached = nullptr;
};

// What runs a compiled line: the body of its row, in the form for its values (Executor.cpp).
using Runner = void (*)(Interpreter& interpreter, const Exec& line);

// The forms that the executor runs in place where it runs a line from the cache, their bodies
// inlined after a test each (core/TypedStatements.h, Interpreter::runCached): the commonest
// lines of busy loops. Any other line's runner is called. (An indirect call for every line,
// whose target changes from line to line, is what most often goes wrong in a processor's
// prediction of where the program goes next.)
enum class InPlace : uint8_t { No, Next, AssignInteger, ForToConstant, IfInteger, EndBlock, LoopUntilInteger, Do, AssignDouble };

// The variable a statement sets, by its name, with its record once the first look-up found it.
struct Target {
  std::string_view name;
  mutable int32_t record = -1;
};

// The items of a "case" line as the "select" scan matches them against a selector of one
// type: "case else" matches always; otherwise each item in order, a value equal to the
// selector or "is" with an operator and a value.
struct CaseItems {
  struct Item {
    Comparison op;
    expr::CompiledExpression value;
  };
  bool always = false;
  bool reusable = true;
  std::vector<expr::Node> nodes;
  std::vector<Item> items;
  size_t footprint() const;
};

// A line's statement in the form the reader makes of its tokens (LineReader.h): its row of
// the table, what its tokens chose (the type, the comparison, which operands are there), its
// operands compiled and the variable it sets, so that running it reads no token. A line that
// reads nothing beyond its own tokens and no earlier line's comparison (`reusable`) is made
// once and kept with its cached line; any other is made afresh each time it runs, against
// what the buffer holds then.
struct CompiledLine {
  Statement statement = Statement::Nothing;
  ValueType type = ValueType::Integer;
  Comparison comparison = Comparison::None;
  bool reusable = true;
  uint8_t present = 0;  // bit k: operand k of the row is there (its condition held)
  uint8_t rgb = 0;      // bit k: colour operand k is an "rgb" triple
  int count = 1;        // the line's tokens
  int comparisonIndex = 0;  // where a "loop" took its operator from
  Target target;
  std::string_view word;
  std::vector<expr::Node> nodes;                  // of every operand
  std::vector<expr::CompiledExpression> values;  // by slot (table::Row::slot)
  // What runs it, as the executor chose it for the line's form.
  Runner run = nullptr;

  const table::Row& row() const { return rowOf(statement); }
  bool has(int operand) const { return ((present >> operand) & 1) != 0; }
  // About what it costs in memory beyond its own size.
  size_t footprint() const;
};

// The first value slot of operand k of statement S's row.
template <Statement S, int K>
inline constexpr size_t kSlot = size_t(rowOf(S).slot(K));

}  // namespace vx::core
