// Random scripts run on the three ways of a line — read and tokenized anew (plain), replayed
// from the line cache and compiled afresh, and kept compiled — must end as the walk over the
// tokens of each line ends them (tests/oracle, on the plain way): the same exit status, text
// screen and variables; and so must a run with warnings on, which change nothing. The scripts are built from the statements and the tokens where the paths differ
// most: operands missing so that earlier lines' tokens are read, functions whose arguments
// lie beyond the line, conditions without a comparison of their own, case items running off
// the line, exclusive sections opened in scanned case lines, literals that stop the program.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/Program.h"
#include "core/RunHooks.h"
#include "oracle/TokenWalk.h"
#include "support/ScriptFixture.h"

namespace vx::test {
namespace {

class ScriptMaker {
 public:
  explicit ScriptMaker(unsigned seed) : random_(seed) {}

  std::string script() {
    std::string text = "begin\r\n";
    block(text, 0);
    return text + "system\r\n";
  }

 private:
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  template <size_t N>
  std::string any(const char* const (&choices)[N]) {
    return choices[between(0, int(N) - 1)];
  }
  bool chance(int percent) { return between(1, 100) <= percent; }

  std::string integerName() { return any({"a%", "b%", "i%", "n%", "longername%"}); }
  std::string name() { return any({"a%", "b%", "i%", "x#", "y#", "s$", "t$", "q", "n%"}); }
  std::string atom() {
    if (chance(2)) return any({"40000", "sqr", "asc", "chr$", "instr", "mid$", "right$"});  // may stop the program
    return any({"a%", "b%", "i%", "x#", "s$", "t$", "0", "1", "2", "3", "7", "-2", "2.5", "1e3", "&h1f", "\"ab\"",
                "\"x y\"", "\"\"", "+", "-", "*", "/", "mod", "len", "abs", "sgn", "val", "left$", "str$",
                "hex$", "ucase$", "fix", "sin"});
  }
  std::string operation() { return any({"=", "<>", "<", ">", "<=", ">=", "is", "+"}); }
  std::string expression() {
    std::string e = atom();
    for (int k = between(0, 5); k > 0; --k) e += any({" ", " ", " ", ", ", "(", ")", ",", ";"}) + atom();
    return e;
  }

  // Lines, and blocks of lines, mostly well formed: a block's closing line now and then
  // missing or doubled.
  void block(std::string& text, int depth) {
    for (int k = between(2, depth == 0 ? 14 : 5); k > 0; --k) {
      const int kind = depth < 3 ? between(0, 9) : 0;
      auto add = [&](const std::string& l) { text += l + "\r\n"; };
      auto close = [&](const std::string& l) {
        if (!chance(8)) add(l);
        if (chance(4)) add(l);
      };
      switch (kind) {
        case 1:
          add("if " + atom() + " " + operation() + " " + atom());
          block(text, depth + 1);
          close("end if");
          break;
        case 2:
          add("for " + integerName() + " = " + atom() + " to " + atom() + (chance(30) ? " step " + atom() : ""));
          block(text, depth + 1);
          if (chance(15)) add("exit for");
          close("next");
          break;
        case 3:
          add("do");
          block(text, depth + 1);
          if (chance(30)) add("exit do");
          close(chance(30) ? "loop" : "loop until " + expression() + " " + operation() + " " + expression());
          break;
        case 4:
          add("select case " + expression());
          for (int c = between(1, 4); c > 0; --c) {
            add(chance(30) ? "case is " + operation() + (chance(80) ? " " + atom() : "")
                           : "case " + (chance(15) ? std::string("else") : expression()));
            block(text, depth + 1);
          }
          close("end select");
          break;
        default: add(line());
      }
    }
  }

  std::string line() {
    switch (between(0, 9)) {
      case 0:
      case 1:
      case 2: return name() + " = " + expression();
      case 3: return "let " + name() + " = " + expression();
      case 4: return "print " + expression() + (chance(30) ? ";" : "");
      case 5:
        if (chance(70)) return name() + " = " + atom() + " " + atom();
        return any({"end", "end x", "exit for", "exit do", "next", "loop", "case 1", "end if"});
      case 6: return any({"{", "}", "x% = 1 {", "y% = 2 }", "case 1 {", "case 2 }"});
      // lines cut short: their operands are what earlier lines left in the buffer
      case 7: return any({"if a%", "if a% =", "for i% = 1 to", "for i%", "x% = len", "s$ = mid$ t$", "loop until",
                          "print", "select case", "case is", "a% =", "print instr"});
      default: return expression();
    }
  }

  std::mt19937 random_;
};

struct Outcome {
  int status = 0;
  std::string screen;
  std::string variables;
  bool operator==(const Outcome&) const = default;
};

// `walked`: every operand evaluated by the walk over the tokens.
Outcome run(const std::string& text, core::InterpreterOptions options, bool walked = false) {
  ScriptFixture f;
  TokenWalk walk;
  if (walked) options.oracle = &walk;
  f.interpreter = std::make_unique<core::Interpreter>(f.platform, options);
  walk.readFrom(f.in().tokens());
  f.script("t.scr", text);
  core::RunHooks hooks;
  core::Program program(f.platform, f.in(), hooks);
  Outcome o;
  testing::internal::CaptureStderr();
  o.status = program.run({std::string("t.scr"), 400});
  testing::internal::GetCapturedStderr();
  for (int row = 0; row < machine::TextScreen::kRows; ++row) o.screen += f.machine.textScreen().rowText(row) + "\n";
  const expr::VariableTables& v = f.in().variables();
  for (const auto& r : v.integerTable()) o.variables += r.name + "=" + std::to_string(r.value) + " ";
  for (const auto& r : v.doubleTable()) o.variables += r.name + "=" + std::to_string(r.value) + " ";
  for (size_t k = 0; k < v.stringTable().size(); ++k)
    o.variables += v.stringTable()[k].name + "=" + v.stringValueTable()[k] + " ";
  return o;
}

TEST(PathsAgree, RandomScriptsEndAlikeOnEveryPath) {
  core::InterpreterOptions plain, cached, compiled, warned;
  plain.lineCache = false;
  cached.compiledLines = false;
  std::ostream nowhere(nullptr);
  warned.warn = true;
  warned.warningsTo = &nowhere;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    const std::string text = ScriptMaker(seed).script();
    const Outcome reference = run(text, plain, true);
    EXPECT_EQ(run(text, plain), reference) << "plain, seed " << seed << ":\n" << text;
    EXPECT_EQ(run(text, cached), reference) << "line cache, seed " << seed << ":\n" << text;
    EXPECT_EQ(run(text, compiled), reference) << "compiled, seed " << seed << ":\n" << text;
    EXPECT_EQ(run(text, warned), reference) << "warned, seed " << seed << ":\n" << text;
  }
}

// A select whose case items are all literals, run again and again with selectors below, among
// and above its literals: after each case line, lines cut short read what the case lines the
// scan went through left in the buffer, and the comparison position one of them set.
TEST(PathsAgree, SelectsOfLiteralsLeaveTheBufferAlikeOnEveryPath) {
  const std::string text =
      "begin\r\n"
      "for i% = -40 to 40\r\n"
      "select case i%\r\n"
      "case 1, 2, 3, 4, 5\r\n"
      "if i% =\r\nn% = n% + 1\r\nend if\r\n"
      "case is > 30\r\n"
      "m% = m% + i%\r\n"
      "case 7\r\n"
      "for j% = 1 to\r\nk% = k% + j%\r\nnext\r\n"
      "case is < -30, 9, 10, 11, 12, 13, 14, 15\r\n"
      "if p%\r\np% = p% + 1\r\nend if\r\n"
      "case 20, is = 0\r\n"
      "do\r\nloop until\r\nt% = t% + 1\r\n"
      "case is <> -5, 6\r\n"
      "q% = q% + i%\r\n"
      "case else\r\n"
      "r% = r% + i%\r\n"
      "end select\r\n"
      "if r% = \r\ns% = s% + 1\r\nend if\r\n"
      "next\r\n"
      "print t%\r\n"
      "system\r\n";
  core::InterpreterOptions plain, cached, compiled, warned;
  plain.lineCache = false;
  cached.compiledLines = false;
  std::ostream nowhere(nullptr);
  warned.warn = true;
  warned.warningsTo = &nowhere;
  const Outcome reference = run(text, plain, true);
  EXPECT_EQ(run(text, plain), reference);
  EXPECT_EQ(run(text, cached), reference);
  EXPECT_EQ(run(text, compiled), reference);
  EXPECT_EQ(run(text, warned), reference);
}

}  // namespace
}  // namespace vx::test
