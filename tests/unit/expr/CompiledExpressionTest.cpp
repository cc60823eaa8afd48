// A compiled expression gives what evaluating its tokens gives: the same value or the same
// fatal error, with the same variables made in the same order; and it is not made where the
// evaluation would read beyond the line.
#include <optional>

#include "expr/CompiledExpression.h"
#include "unit/expr/EvaluatorFixture.h"

namespace vx::expr::test {
namespace {

// A fresh PC, variables and evaluator: one for each way of evaluating.
struct Rig {
  Rig() : root(freshDirectory()), platform(machine, root), variables(tables, 1),
          evaluator(tokens, variables, platform, environment, random) {
    variables.SetIntegerVariable("a%", 7);
    variables.SetDoubleVariable("x#", 2.25);
    variables.SetStringVariable("s$", "hello");
  }
  ~Rig() { std::filesystem::remove_all(root); }

  // The value (or the error message) and the names of the variables afterwards.
  std::string outcome(const std::function<std::string()>& evaluate) {
    std::string text;
    try {
      text = evaluate();
    } catch (const platform::RuntimeError& e) {
      text = "error: " + e.message;
    }
    for (const auto& v : tables.integerTable()) text += " " + v.name;
    for (const auto& v : tables.doubleTable()) text += " " + v.name;
    for (const auto& v : tables.stringTable()) text += " " + v.name;
    return text;
  }

  std::filesystem::path root;
  machine::Machine machine;
  platform::Platform platform;
  TokenBuffer tokens;
  VariableTables tables;
  ScriptVariables variables;
  FakeEnvironment environment;
  RandomGenerator random;
  Evaluator evaluator;
};

std::string byTokens(Rig& r, Fold fold, const std::vector<std::string>& line) {
  for (size_t k = 0; k < line.size(); ++k) r.tokens.set(int(k) + 1, line[k]);
  r.tokens.count = int(line.size());
  const int last = r.tokens.count;
  return r.outcome([&] {
    switch (fold) {
      case Fold::Integer: return std::to_string(r.evaluator.EvaluateInteger(1, last));
      case Fold::Double: return std::to_string(r.evaluator.EvaluateDouble(1, last));
      case Fold::String: break;
    }
    return r.evaluator.EvaluateString(1, last);
  });
}

std::string compiled(Rig& r, const CompiledExpression& e) {
  return r.outcome([&] {
    switch (e.fold()) {
      case Fold::Integer: return std::to_string(r.evaluator.EvaluateInteger(e));
      case Fold::Double: return std::to_string(r.evaluator.EvaluateDouble(e));
      case Fold::String: break;
    }
    std::string s;
    r.evaluator.EvaluateString(e, s);
    return s;
  });
}

struct Case {
  Fold fold;
  std::vector<std::string> tokens;
};

// A line's tokens as the compiler takes them: views into the line.
std::vector<std::string_view> views(const std::vector<std::string>& tokens) { return {tokens.begin(), tokens.end()}; }

TEST(CompiledExpression, EvaluatesAsItsTokensDo) {
  const Case cases[] = {
      {Fold::Integer, {"2", "+", "3", "*", "4"}},
      {Fold::Integer, {"a%", "*", "0", "-", "b%", "mod", "2"}},
      {Fold::Integer, {"new%", "+", "a%", "+", "other%"}},
      {Fold::Integer, {"-32768", "/", "-1"}},
      {Fold::Integer, {"32767", "+", "1"}},
      {Fold::Integer, {"len", "s$", "+", "len", "7", "abs", "-", "sqr", "9"}},
      {Fold::Integer, {"instr", "2", "s$", "\"l\"", "+", "asc", "\"\""}},
      {Fold::Integer, {"val", "\"12abc\"", "sgn", "a%", "peek", "0", "rnd", "10"}},
      {Fold::Integer, {"\"x\"", "q$", "y#", "&h1f", "1e3"}},
      {Fold::Integer, {"sin", "a%", "cos", "0", "exp", "2", "log", "0"}},
      {Fold::Double, {"x#", "*", "2", "+", "0.25", "/", "0"}},
      {Fold::Double, {"sqr", "x#", "-", "fix", "-0.5", "a%", "val", "\"1e-3\""}},
      {Fold::Double, {"fix", "fix", "-0.5"}},
      {Fold::Double, {"new#", ".5", "-2.5", "len", "s$"}},
      {Fold::Double, {"1e308", "*", "10"}},
      {Fold::Double, {"log", "-1"}},
      {Fold::String, {"\"[\"", "s$", "+", "\"]\"", "7", "t$"}},
      {Fold::String, {"\"abc\"", "left$", "s$", "2", "\"x\"", "mid$", "s$", "2", "3"}},
      {Fold::String, {"mid$", "mid$", "s$", "2", "9", "1", "2"}},
      {Fold::String, {"str$", "x#", "hex$", "-1", "oct$", "8", "chr$", "65", "string$", "3", "s$"}},
      {Fold::String, {"ucase$", "s$", "lcase$", "\"AbC\"", "ltrim$", "\"  x\"", "rtrim$", "\"y  \""}},
      {Fold::String, {"right$", "s$", "-1"}},
      {Fold::String, {"chr$", "256"}},
      {Fold::String, {"\"", "\"\"", "ver$", "left$", "\"ab\"", "len", "\"abc\""}},
  };
  for (const Case& c : cases) {
    auto e = CompiledExpression::compile(c.fold, views(c.tokens), 1, int(c.tokens.size()));
    ASSERT_TRUE(e.has_value()) << joined(c.tokens);
    Rig tokens, compiledRig;
    EXPECT_EQ(compiled(compiledRig, *e), byTokens(tokens, c.fold, c.tokens)) << joined(c.tokens);
  }
}

TEST(CompiledExpression, IsNotMadeWhereTheEvaluationReadsBeyondTheLineOrStopsTheProgram) {
  const Case cases[] = {
      {Fold::Integer, {"1", "+", "len"}},        // "len" takes its argument from the next line's place
      {Fold::Integer, {"instr", "1", "s$"}},
      {Fold::String, {"mid$", "s$", "2"}},
      {Fold::String, {"readinf$", "\"f\""}},  // its key token is written out before anything is read
      {Fold::Integer, {"40000"}},              // a literal that stops the program does so each time
      {Fold::Double, {"1e999"}},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(CompiledExpression::compile(c.fold, views(c.tokens), 1, int(c.tokens.size())).has_value()) << joined(c.tokens);
}

TEST(CompiledExpression, FoldsLiteralsOnce) {
  const std::vector<std::string> line = {"2", "+", "3", "*", "4"};
  auto e = CompiledExpression::compile(Fold::Integer, views(line), 1, 5);
  ASSERT_TRUE(e && e->constant());
  EXPECT_EQ(e->integerConstant(), 20);
  // A fold that stops the program stays to stop it when it runs.
  const std::vector<std::string> overflow = {"-32768", "/", "-1"};
  auto o = CompiledExpression::compile(Fold::Integer, views(overflow), 1, 3);
  ASSERT_TRUE(o.has_value());
  EXPECT_FALSE(o->constant());
}

}  // namespace
}  // namespace vx::expr::test
