/*
 * Compiles a tokenized script line into a statement form, driven by a table of rows. The first row
 * that fits the line's keyword, token count and fixed words decides which operands are present,
 * how their type is found and where their tokens stand. Their expressions are compiled into one
 * node list that belongs to the result. Along the way the reader notes whether anything came from
 * outside the line, which decides whether the result may be used again. The items of a "case" line
 * take a shorter path through the same reader.
 */
#include "core/LineReader.h"

namespace vx::core {

namespace {

using namespace table;
using expr::CompiledExpression;
using expr::Fold;

Fold foldOf(ValueType type) {
  switch (type) {
    case ValueType::Integer: return Fold::Integer;
    case ValueType::Double: return Fold::Double;
    case ValueType::String: break;
  }
  return Fold::String;
}

// Reads one line by its row: each token it looks at is the line's own or, beyond the line's
// last token, what an earlier line left there; a line that looks beyond, or takes its
// comparison from an earlier line, is compiled for this one run.
class Reader {
 public:
  Reader(const ReadContext& context, CompiledLine& out, std::vector<expr::Node>& nodes)
      : c_(context), out_(out), count_(context.tokens.count()),
        compile_{context.tokens, nodes, context.warnings, context.oracle, context.pace, context.paceWith} {}

  // The order matters: typed needs the present bits and may withdraw the comparison that compare
  // found, and readOperands needs the comparison position, the type and the final statement. When
  // typed fails, the operands are read by the row of Statement::Nothing with no bit set, so none
  // is compiled.
  void read() {
    const Statement statement = chosenRow();
    const Row& row = rowOf(statement);
    out_.statement = statement;
    out_.count = count_;
    if (row.comparing != Comparing::None) compare(row);
    presentOperands(row);
    if (!typed(row)) {
      out_.statement = Statement::Nothing;  // an assignment to a name of no type does nothing
      out_.present = 0;
    }
    readOperands(rowOf(out_.statement));
    finish();
  }

  // The tokens case, 5, is, >, 10 give two items: equal to 5, then greater than 10. An "is" takes
  // the two tokens after it as well, even when its operator is unknown and no item is added.
  void caseItems(ValueType type, CaseItems& items) {
    items.always = false;
    items.items.clear();
    if (token(2) == "else") {
      items.always = true;
    } else {
      const Fold fold = foldOf(type);
      for (int i = 2; i <= count_; ++i) {
        if (token(i) == "is") {
          const Comparison op = comparisonOf(token(i + 1));
          if (op != Comparison::None) items.items.push_back({op, CompiledExpression::compile(compile_, fold, i + 2)});
          i += 2;
        } else {
          items.items.push_back({Comparison::Equal, CompiledExpression::compile(compile_, fold, i)});
        }
      }
    }
    // Placed only after the last compile, since the node vector can move its storage while it
    // grows.
    for (CaseItems::Item& item : items.items) item.value.place(compile_.nodes.data());
    items.reusable = !compile_.readBeyond;
  }

 private:
  // Looking past the last token marks the line as not reusable even if the token turns out not to
  // match, because the outcome depended on what an earlier line left.
  std::string_view token(int k) {
    if (k > count_) compile_.readBeyond = true;
    return c_.tokens.get(k);
  }

  bool holds(When when, int n) const {
    switch (when) {
      case When::CountIs: return count_ == n;
      case When::CountIsNot: return count_ != n;
      case When::CountAtLeast: return count_ >= n;
      case When::CountAbove: return count_ > n;
      case When::CountIn3Or4: return count_ == 3 || count_ == 4;
      default: return true;  // always, and both modes: the statement takes one when it runs
    }
  }

  // The first row of the keyword whose count fits and whose words stand where it needs them;
  // none: the line does nothing.
  Statement chosenRow() {
    const Keyword keyword = keywordOf(c_.tokens.get(1));
    const std::string_view spelling = spellingOf(keyword);
    // Rows of one keyword must stand together in the table, as the walk stops at the first other
    // keyword. Where several rows fit, the earliest wins.
    for (size_t k = firstRow(keyword); k < kStatements && kRows[k].keyword == spelling; ++k)
      if (fits(kRows[k])) return Statement(k);
    return Statement::Nothing;
  }
  bool fits(const Row& row) {
    // The count is tested before the words, so a row of the wrong length cannot look beyond the
    // line and cost it its reuse.
    if (!holds(row.when, row.n)) return false;
    for (int w = 0; w < row.wordCount; ++w)
      if (token(row.words[size_t(w)].position) != row.words[size_t(w)].text) return false;
    return true;
  }

  void compare(const Row& row) {
    int at = row.comparisonToken;
    if (row.comparing == Comparing::AtComparisonIndex) {
      at = c_.state.comparisonIndex;
      out_.comparisonIndex = at;
      // The position was set by an earlier line, so the same text could compile differently on its
      // next run.
      if (!c_.ownComparison) stateRead_ = true;
    }
    out_.comparison = comparisonOf(token(at));
  }

  void presentOperands(const Row& row) {
    out_.present = 0;
    // Bit k stands for operand k: operands 0 and 2 present give 5. The cast to eight bits limits a
    // row to eight operands.
    for (int k = 0; k < row.operandCount; ++k)
      if (holds(row.operands[size_t(k)].when, row.operands[size_t(k)].n)) out_.present |= uint8_t(1u << k);
  }

  // The type of the values, when there are values of the line's type. False when the line's
  // target has no type.
  bool typed(const Row& row) {
    bool any = false;
    for (int k = 0; k < row.operandCount; ++k)
      any = any || (out_.has(k) && row.operands[size_t(k)].read == Read::Typed);
    // Without a present typed operand the type token is not looked at, so it cannot mark the line
    // as reading beyond its end.
    if (!any || row.typing == Typing::None) return true;
    const std::string_view t = token(row.typeToken);
    switch (row.typing) {
      case Typing::Assigned:
        if (auto type = assignedType(t)) {
          out_.type = *type;
          return true;
        }
        return false;
      case Typing::Compared:
        if (auto type = comparedType(t)) out_.type = *type;
        else out_.comparison = Comparison::None;  // nothing is compared: the block runs
        return true;
      case Typing::Selected: out_.type = selectorType(t); return true;
      case Typing::Looped: out_.type = loopType(t); return true;
      case Typing::None: break;
    }
    return true;
  }

  // Turns a row's position code into a token number; other values are token numbers already. With
  // the comparison at token 3, the left side ends at 2 and the right side starts at 4.
  int position(int8_t p, int after) const {
    switch (p) {
      case kLast: return count_;
      case kBeforeComparison: return out_.comparisonIndex - 1;
      case kAfterComparison: return out_.comparisonIndex + 1;
      case kAfterColour: return after;
      default: return p;
    }
  }

  void readOperands(const Row& row) {
    // Sized before the early return, so the slots exist even when nothing is compiled into them.
    out_.values.resize(size_t(row.slots()));
    // Values the line does not take: it runs without evaluating them.
    if (row.comparing != Comparing::None && out_.comparison == Comparison::None) return;
    int afterColour = 0;
    for (int k = 0; k < row.operandCount; ++k) {
      if (!out_.has(k)) continue;
      const Operand& o = row.operands[size_t(k)];
      const int first = position(o.first, afterColour);
      // A last of 0 in the row means that the operand's range ends at the token where it starts.
      const int last = o.last == 0 ? first : position(o.last, afterColour);
      const size_t slot = size_t(row.slot(k));
      switch (o.read) {
        case Read::Integer: out_.values[slot] = CompiledExpression::compile(compile_, Fold::Integer, first, last); break;
        case Read::String: out_.values[slot] = CompiledExpression::compile(compile_, Fold::String, first, last); break;
        case Read::Typed: out_.values[slot] = CompiledExpression::compile(compile_, foldOf(out_.type), first, last); break;
        case Read::Name: out_.target = Target{token(first)}; break;
        case Read::Word: out_.word = token(first); break;
        // A colour takes one token or four, so the operand after it has no fixed place. With the
        // colour at token 2, "rgb" has its parts at 3, 4 and 5 and the next operand starts at 6; a
        // plain colour leaves it at 3.
        case Read::Colour:
          if (token(first) == "rgb") {
            out_.rgb |= uint8_t(1u << k);
            for (int j = 0; j < 3; ++j)
              out_.values[slot + size_t(j)] = CompiledExpression::compile(compile_, Fold::Integer, first + 1 + j);
            afterColour = first + 4;
          } else {
            out_.values[slot] = CompiledExpression::compile(compile_, Fold::Integer, first);
            afterColour = first + 1;
          }
          break;
      }
    }
  }

  void finish() {
    for (CompiledExpression& e : out_.values) e.place(compile_.nodes.data());
    // Settled last, since reading the operands can still look beyond the line.
    out_.reusable = !compile_.readBeyond && !stateRead_;
  }

  const ReadContext& c_;
  CompiledLine& out_;
  const int count_;
  expr::CompileContext compile_;
  bool stateRead_ = false;
};

}  // namespace

// Clears what an earlier line may have left in out, because read() does not write every field on
// every path; rgb in particular only ever gains bits.
void readLine(const ReadContext& context, CompiledLine& out) {
  out.type = ValueType::Integer;
  out.comparison = Comparison::None;
  out.rgb = 0;
  out.comparisonIndex = 0;
  out.target = Target{};
  out.word = {};
  out.nodes.clear();
  out.values.clear();
  out.run = nullptr;
  Reader(context, out, out.nodes).read();
}

void readCaseItems(const ReadContext& context, ValueType type, CaseItems& out) {
  out.nodes.clear();
  // Only satisfies the reader's constructor; the nodes go to out itself, so the items' expressions
  // refer to storage that lives with them.
  CompiledLine unused;
  Reader(context, unused, out.nodes).caseItems(type, out);
}

}  // namespace vx::core
