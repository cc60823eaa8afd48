/*
 * Turns one cached script line into a form that runs without reading its tokens. The keyword picks
 * a compile step, which records the statement, its type, operator and target, and compiles the
 * token ranges that hold its operands. A step that needs a token past the line's own count fails,
 * the half-built form is dropped, and the caller gets null and runs the line on its tokens. The
 * items of a "case" line are compiled apart from that, when a "select" first meets the line with a
 * given selector type.
 */
#include "core/CompiledLine.h"

#include "core/LineCache.h"

namespace vx::core {

namespace {

using Statement = CompiledLine::Statement;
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

// Follows the dispatcher and the statements (Dispatcher.cpp, SimpleStatements.cpp,
// ControlFlow.cpp) through what they read of a line's tokens, and gives up at the first token
// they would read beyond the line: such a line's meaning depends on the lines before it.
class LineCompiler {
 public:
  explicit LineCompiler(const CachedLine& line) : line_(line), count_(line.count) {}

  // The form code is worked out last because it combines the statement and the type, and both are
  // settled only once statement() has succeeded.
  std::unique_ptr<const CompiledLine> compile() {
    auto c = std::make_unique<CompiledLine>();
    c_ = c.get();
    if (!statement()) return nullptr;
    c->form = formOf(c->statement, c->type);
    return c;
  }

 private:
  // Token k, which must be one of the line's.
  std::optional<std::string_view> token(int k) const {
    if (k < 1 || k > count_) return std::nullopt;
    return std::string_view(line_.tokens[size_t(k - 1)]);
  }

  // An operand's number is the order of these calls, and the statements read operands by that
  // number, so the calls must stay in the order start, end, step or left, right.
  bool operand(Fold fold, int first, int last) {
    auto e = CompiledExpression::compile(fold, line_.tokens, first, last);
    if (!e) return false;
    c_->operands.push_back(std::move(*e));
    return true;
  }
  bool is(Statement s) {
    c_->statement = s;
    return true;
  }
  void setTarget(std::string_view name) {
    c_->target.kind = expr::Operand::Kind::IntegerName;
    c_->target.text = name;
  }

  bool statement() {
    switch (line_.keyword) {
      case Keyword::Case: return is(Statement::Case);
      case Keyword::Do: return is(Statement::Do);
      case Keyword::Next: return is(Statement::Next);
      case Keyword::End: return count_ != 1 && is(Statement::Nothing);  // "end" alone ends the script
      case Keyword::Exit: return exitStatement();
      case Keyword::For: return forStatement();
      case Keyword::If: return ifStatement();
      case Keyword::Let: return assignment(2, 4);
      case Keyword::Loop: return loopStatement();
      case Keyword::Print: return printStatement();
      case Keyword::Select: return selectStatement();
      // Token 2 decides whether a line without a keyword is an assignment, so a line of one word
      // can't be compiled.
      case Keyword::None: {
        auto equals = token(2);
        if (!equals) return false;
        return *equals == "=" ? assignment(1, 3) : is(Statement::Nothing);
      }
      default: return false;
    }
  }

  // "let a = b" has its target in token 2 and its expression from token 4; "a = b" has them in
  // tokens 1 and 3. A target without an assignable type makes the line do nothing.
  bool assignment(int targetToken, int first) {
    auto target = token(targetToken);
    if (!target) return false;
    auto type = assignedType(*target);
    if (!type) return is(Statement::Nothing);
    c_->type = *type;
    setTarget(*target);
    return operand(foldOf(*type), first, count_) && is(Statement::Assign);
  }

  bool forStatement() {
    auto counter = token(2);
    if (!counter) return false;
    setTarget(*counter);
    // "for i = 1 to 9 step 2" has exactly 8 tokens. Any other count means no step, the same test
    // forStatement makes on the tokens.
    c_->step = count_ == 8;
    return operand(Fold::Integer, 4, 4) && operand(Fold::Integer, 6, 6) && (!c_->step || operand(Fold::Integer, 8, 8)) &&
           is(Statement::For);
  }

  bool ifStatement() {
    auto a = token(2), op = token(3);
    if (!a || !op) return false;
    c_->comparison = comparisonOf(*op);
    auto type = comparedType(*a);
    // Without a usable comparison the line does nothing, so the script simply runs on into the
    // block.
    if (c_->comparison == Comparison::None || !type) return is(Statement::Nothing);
    c_->type = *type;
    return operand(foldOf(*type), 2, 2) && operand(foldOf(*type), 4, 4) && is(Statement::If);
  }

  // A condition takes its operator from this line's own comparison character: a line without
  // one uses an earlier line's ComparisonIndex.
  bool loopStatement() {
    // A bare "loop" must be settled before the comparison test below, since it has no comparison
    // character and would otherwise be refused.
    if (count_ == 1) return is(Statement::LoopBack);
    if (!line_.setsComparison) return false;
    const int ci = line_.comparisonIndex;
    c_->comparison = comparisonOf(token(ci).value_or(""));
    if (c_->comparison == Comparison::None) return is(Statement::LoopBack);
    auto left = token(3);
    if (!left) return false;
    c_->type = loopType(*left);
    // In "loop until a = 5" the operator is token 4, so the operands are tokens 3 to 3 and 5 to 5.
    // Both sides may span several tokens.
    return operand(foldOf(c_->type), 3, ci - 1) && operand(foldOf(c_->type), ci + 1, count_) &&
           is(Statement::LoopUntil);
  }

  bool selectStatement() {
    auto first = token(3);
    if (!first) return false;
    c_->type = selectorType(*first);
    return operand(foldOf(c_->type), 3, count_) && is(Statement::Select);
  }

  bool exitStatement() {
    auto what = token(2);
    if (!what) return false;
    if (*what == "for") return is(Statement::ExitFor);
    if (*what == "do") return is(Statement::ExitDo);
    return *what != "gui" && is(Statement::Nothing);  // leaving the desktop runs on the tokens
  }

  bool printStatement() {
    c_->value = count_ >= 2;
    if (c_->value) {
      // The first operand token chooses the type for the whole range. A bare "print" keeps the
      // default Integer and has no operand.
      c_->type = endsStringOperand(*token(2)) ? ValueType::String : ValueType::Integer;
      if (!operand(foldOf(c_->type), 2, count_)) return false;
    }
    return is(Statement::Print);
  }

  const CachedLine& line_;
  const int count_;
  CompiledLine* c_ = nullptr;
};

// Follows the match of a "case" line's items (ControlFlow.cpp, caseMatches).
std::optional<CaseItems> compileCaseItems(const CachedLine& line, ValueType type) {
  // One item that reads beyond the line gives up the whole list, even if an earlier item could
  // match, because the list has to serve every selector value of this type.
  const int count = line.count;
  auto token = [&](int k) { return std::string_view(line.tokens[size_t(k - 1)]); };
  if (count < 2) return std::nullopt;  // token 2 is an earlier line's
  CaseItems items;
  if (token(2) == "else") {
    items.always = true;
    return items;
  }
  const Fold fold = foldOf(type);
  for (int i = 2; i <= count; ++i) {
    if (token(i) == "is") {
      if (i + 1 > count) return std::nullopt;
      const Comparison op = comparisonOf(token(i + 1));
      if (op != Comparison::None) {
        auto value = CompiledExpression::compile(fold, line.tokens, i + 2);
        if (!value) return std::nullopt;
        items.items.push_back({op, std::move(*value)});
      }
      // For "case is > 5 9" this moves i from 2 to 4 and the loop's own step to 5, where 9 is the
      // next item. An unknown operator adds no item but still uses up its value, as in
      // caseMatches.
      i += 2;
    } else {
      auto value = CompiledExpression::compile(fold, line.tokens, i);
      if (!value) return std::nullopt;
      items.items.push_back({Comparison::Equal, std::move(*value)});
    }
  }
  return items;
}

}  // namespace

std::unique_ptr<const CompiledLine> compileLine(const CachedLine& line) {
  if (line.comment) return nullptr;
  return LineCompiler(line).compile();
}

// A target counts as found once its record is not negative. String operands are passed over, so a
// "print" of a string is known at the first asking.
bool CompiledLine::becomesKnown() const {
  if ((statement == Statement::Assign || statement == Statement::For) && target.record < 0) return false;
  for (const CompiledExpression& e : operands)
    if (e.fold() != Fold::String && !e.known()) return false;
  return true;
}

size_t CompiledLine::footprint() const {
  // Capacities are counted instead of sizes, since reserved room takes memory too.
  size_t bytes = sizeof(CompiledLine) + target.text.capacity() + operands.capacity() * sizeof(expr::CompiledExpression);
  for (const expr::CompiledExpression& e : operands) bytes += e.footprint();
  return bytes;
}

const CaseItems* compiledCaseItems(const CachedLine& line, ValueType type) {
  auto& slot = line.compiled->caseItems[type == ValueType::String ? 1 : 0];
  // The slot has two levels: an empty outer one means not tried yet, a filled outer one with
  // nothing inside means the items read beyond the line. A failure is thus remembered and not
  // compiled again. line.compiled must be set, and the pointer returned points into it.
  slot = compileCaseItems(line, type);
  return *slot ? &**slot : nullptr;
}

}  // namespace vx::core
