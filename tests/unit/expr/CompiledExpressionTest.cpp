// A compiled expression gives what the walk over its tokens gives (tests/oracle), the first
// time and again: the same value or the same fatal error, with the same variables made in the same order, also where
// its functions read beyond the line into what earlier lines left in the buffer, and where
// the bounds of nesting cut a hostile line short.
#include <functional>
#include <random>

#include "expr/CompiledExpression.h"
#include "oracle/TokenWalk.h"
#include "unit/expr/EvaluatorFixture.h"

namespace vx::expr::test {
namespace {

// A fresh PC, variables and evaluator: one for each way of evaluating.
struct Rig {
  Rig() : root(freshDirectory()), platform(machine, root), variables(tables, 1),
          evaluator(variables, platform, environment, random) {
    variables.SetIntegerVariable("a%", 7);
    variables.SetDoubleVariable("x#", 2.25);
    variables.SetStringVariable("s$", "hello");
  }
  ~Rig() { std::filesystem::remove_all(root); }

  // An earlier line, then the line: the earlier line's tokens stay beyond the line's last.
  void lines(const std::vector<std::string>& earlier, const std::vector<std::string>& line) {
    for (const auto* l : {&earlier, &line}) {
      for (size_t k = 0; k < l->size(); ++k) tokens.set(int(k) + 1, (*l)[k]);
      tokens.setCount(int(l->size()));
    }
  }

  // The values of two evaluations in a row (or the error message), and the names of the
  // variables afterwards: the second evaluation of a compiled expression takes its short form.
  std::string outcome(const std::function<std::string()>& evaluate) {
    std::string text;
    try {
      text = evaluate();
      text += " " + evaluate();
    } catch (const platform::RuntimeError& e) {
      text += "error: " + e.message;
    }
    for (const auto& v : tables.integerTable()) text += " " + v.name;
    for (const auto& v : tables.doubleTable()) text += " " + v.name;
    for (const auto& v : tables.stringTable()) text += " " + v.name;
    return text;
  }

  std::string byTokens(Fold fold, int first, int last) {
    vx::test::TokenWalk walk(tokens);
    return outcome([&] {
      switch (fold) {
        case Fold::Integer: return std::to_string(walk.integer(evaluator, first, last));
        case Fold::Double: return std::to_string(walk.real(evaluator, first, last));
        case Fold::String: break;
      }
      return walk.text(evaluator, first, last);
    });
  }

  std::string compiled(Fold fold, int first, int last) {
    std::vector<Node> nodes;
    CompileContext context{tokens, nodes};
    const CompiledExpression e = CompiledExpression::compile(context, fold, first, last);
    return outcome([&] {
      switch (fold) {
        case Fold::Integer: return std::to_string(evaluator.EvaluateInteger(e));
        case Fold::Double: return std::to_string(evaluator.EvaluateDouble(e));
        case Fold::String: break;
      }
      std::string s;
      evaluator.EvaluateString(e, s);
      return s;
    });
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

void expectAlike(Fold fold, const std::vector<std::string>& earlier, const std::vector<std::string>& line, int first,
                 int last) {
  Rig walked, compiled;
  walked.lines(earlier, line);
  compiled.lines(earlier, line);
  EXPECT_EQ(compiled.compiled(fold, first, last), walked.byTokens(fold, first, last))
      << "fold " << int(fold) << ", tokens " << first << " to " << last << " of: " << joined(line) << " (after "
      << joined(earlier) << ")";
}

struct Case {
  Fold fold;
  std::vector<std::string> tokens;
};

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
      {Fold::Integer, {"1", "+", "40000"}},  // the literal stops the program where it stands
      {Fold::Double, {"x#", "*", "2", "+", "0.25", "/", "0"}},
      {Fold::Double, {"sqr", "x#", "-", "fix", "-0.5", "a%", "val", "\"1e-3\""}},
      {Fold::Double, {"fix", "fix", "-0.5"}},
      {Fold::Double, {"new#", ".5", "-2.5", "len", "s$"}},
      {Fold::Double, {"1e308", "*", "10"}},
      {Fold::Double, {"log", "-1"}},
      {Fold::Double, {"new#", "+", "1e999"}},
      {Fold::String, {"\"[\"", "s$", "+", "\"]\"", "7", "t$"}},
      {Fold::String, {"\"abc\"", "left$", "s$", "2", "\"x\"", "mid$", "s$", "2", "3"}},
      {Fold::String, {"mid$", "mid$", "s$", "2", "9", "1", "2"}},
      {Fold::String, {"str$", "x#", "hex$", "-1", "oct$", "8", "chr$", "65", "string$", "3", "s$"}},
      {Fold::String, {"ucase$", "s$", "lcase$", "\"AbC\"", "ltrim$", "\"  x\"", "rtrim$", "\"y  \""}},
      {Fold::String, {"right$", "s$", "-1"}},
      {Fold::String, {"chr$", "256"}},
      {Fold::String, {"\"", "\"\"", "ver$", "left$", "\"ab\"", "len", "\"abc\""}},
  };
  for (const Case& c : cases) expectAlike(c.fold, {}, c.tokens, 1, int(c.tokens.size()));
}

// Functions at the end of the line read their arguments from what an earlier line left; a
// range may reach beyond the line too.
TEST(CompiledExpression, ReadsWhatEarlierLinesLeftBeyondTheLine) {
  const std::vector<std::string> earlier = {"x%", "=", "\"abcdef\"", "2", "3", "a%", "s$", "7", "9"};
  const Case cases[] = {
      {Fold::Integer, {"1", "+", "len"}},
      {Fold::Integer, {"instr", "1", "s$"}},
      {Fold::String, {"mid$", "s$"}},
      {Fold::String, {"readinf$", "\"f\""}},
      {Fold::Integer, {"abs"}},
      {Fold::Double, {"sqr"}},
  };
  for (const Case& c : cases) {
    expectAlike(c.fold, earlier, c.tokens, 1, int(c.tokens.size()));
    expectAlike(c.fold, earlier, c.tokens, 2, 9);  // a range beyond the line
  }
  std::vector<Node> nodes;
  TokenBuffer tokens;
  tokens.set(1, "len");
  CompileContext context{tokens, nodes};
  CompiledExpression::compile(context, Fold::Integer, 1, 1);
  EXPECT_TRUE(context.readBeyond);
}

// Random lines of functions, names and literals, after random earlier lines: the walk's
// bounds of nesting and of evaluations hold for the compiled form too.
TEST(CompiledExpression, RandomLinesEvaluateAsTheirTokensDo) {
  const char* const atoms[] = {"a%", "b%", "x#", "s$", "t$", "0", "1", "2", "-3", "2.5", "&h1f", "\"ab\"", "\"\"",
                               "+", "-", "*", "/", "mod", "len", "abs", "sgn", "val", "left$", "mid$", "str$",
                               "hex$", "instr", "asc", "chr$", "sqr", "fix", "sin", "string$", "ucase$"};
  std::mt19937 random(11);
  auto pick = [&](int n) {
    std::vector<std::string> tokens;
    for (int k = 0; k < n; ++k) tokens.push_back(atoms[random() % std::size(atoms)]);
    return tokens;
  };
  for (int round = 0; round < 600; ++round) {
    const std::vector<std::string> earlier = pick(int(random() % 14));
    const std::vector<std::string> line = pick(1 + int(random() % 8));
    const int first = 1 + int(random() % line.size());
    const int last = int(line.size()) + int(random() % 3) - 1;
    expectAlike(Fold(random() % 3), earlier, line, first, last);
  }
  // Hostile lines: deep chains and wide rows of three-argument functions.
  expectAlike(Fold::Integer, {}, std::vector<std::string>(300, "abs"), 1, 300);
  expectAlike(Fold::Integer, {}, std::vector<std::string>(40, "instr"), 1, 40);
  expectAlike(Fold::String, {}, std::vector<std::string>(60, "mid$"), 1, 60);
}

TEST(CompiledExpression, FoldsLiteralsOnce) {
  TokenBuffer tokens;
  std::vector<Node> nodes;
  CompileContext context{tokens, nodes};
  const std::vector<std::string> line = {"2", "+", "3", "*", "4"};
  for (size_t k = 0; k < line.size(); ++k) tokens.set(int(k) + 1, line[k]);
  tokens.setCount(5);
  const CompiledExpression e = CompiledExpression::compile(context, Fold::Integer, 1, 5);
  ASSERT_TRUE(e.constant());
  EXPECT_EQ(e.integerConstant(), 20);
  // A fold that stops the program stays to stop it when it runs.
  tokens.set(1, "-32768");
  tokens.set(2, "/");
  tokens.set(3, "-1");
  tokens.setCount(3);
  EXPECT_FALSE(CompiledExpression::compile(context, Fold::Integer, 1, 3).constant());
}

}  // namespace
}  // namespace vx::expr::test
