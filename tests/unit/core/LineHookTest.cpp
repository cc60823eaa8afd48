// What a debugger stands on: the line hook tells the lines it asks for each time they run and
// lets every other line run untold once it is kept, asking again after lineHookChanged; values
// evaluated and variables assigned between lines leave the run's per-line state alone.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/LineHook.h"
#include "core/Script.h"
#include "support/ScriptFixture.h"
#include "support/ScriptText.h"

namespace vx::test {
namespace {

struct Watching final : core::LineHook {
  std::set<int> wanted;  // line numbers
  bool all = false;
  std::vector<int> told;
  void lineRuns(const core::Script& s, uint32_t position, std::string_view) override {
    told.push_back(s.copy.lineNumberAt(position));
  }
  bool tells(const core::Script& s, uint32_t position) const override {
    return all || wanted.count(s.copy.lineNumberAt(position)) != 0;
  }
};

struct HookedFixture : ScriptFixture {
  Watching hook;
  explicit HookedFixture(bool compiled = true) {
    core::InterpreterOptions options;
    options.lineHook = &hook;
    options.compiledLines = compiled;
    interpreter = std::make_unique<core::Interpreter>(platform, options);
  }
  void runToEnd() {
    while (in().anyScriptRunning()) in().RunPass();
  }
};

constexpr const char* kLoop = "begin\nfor i% = 1 to 5\nx% = x% + i%\ny% = y% + 1\nnext\nend";

TEST(LineHook, TellsTheLinesItAsksForEachTimeAndTheOthersUntilTheyAreKept) {
  for (bool compiled : {true, false}) {
    SCOPED_TRACE(compiled ? "compiled" : "on their tokens");
    HookedFixture f(compiled);
    f.hook.wanted = {4};
    f.script("MAIN.SCR", scriptText(kLoop));
    ASSERT_EQ(f.in().LoadScript("MAIN.SCR"), 1);
    f.runToEnd();
    // The first round runs every line for the first time; then only line 4 asks, and the last
    // line runs once. Lines that run on their tokens are told each time.
    const std::vector<int> kept = {2, 3, 4, 5, 4, 4, 4, 6};
    const std::vector<int> every = {2, 3, 4, 5, 2, 3, 4, 5, 2, 3, 4, 5, 2, 3, 4, 5, 2, 6};
    EXPECT_EQ(f.hook.told, compiled ? kept : every);
  }
}

TEST(LineHook, KeptLinesAskAgainAfterTheHookChanged) {
  HookedFixture f;
  f.script("MAIN.SCR", scriptText(kLoop));
  ASSERT_EQ(f.in().LoadScript("MAIN.SCR"), 1);
  for (int pass = 0; pass < 9; ++pass) f.in().RunPass();  // two rounds: every line kept
  f.hook.told.clear();
  f.hook.all = true;
  f.in().lineHookChanged();
  for (int pass = 0; pass < 4; ++pass) f.in().RunPass();
  EXPECT_EQ(f.hook.told, (std::vector<int>{3, 4, 5, 2}));
  f.hook.all = false;
  f.in().lineHookChanged();
  f.hook.told.clear();
  f.runToEnd();
  EXPECT_EQ(f.hook.told, (std::vector<int>{6}));
  EXPECT_EQ(f.in().variables().integerTable().size(), 3u);
}

TEST(DebugAccess, EvaluatesAndAssignsForAScriptLeavingTheLineStateAlone) {
  ScriptFixture f;
  f.script("MAIN.SCR", scriptText("begin\nend"));
  ASSERT_EQ(f.in().LoadScript("MAIN.SCR"), 1);
  f.in().runStatement(1, "total# = 2.5");
  f.in().runStatement(1, "name$ = \"main\"");
  f.in().runStatement(1, "if a% <= b% then c% d% e% f%");  // leaves tokens beyond the next lines'
  const core::LineState state = f.in().lineState();
  const std::string leftover(f.in().tokens().get(7));
  struct Case {
    const char* expression;
    core::ValueType type;
    const char* value;  // as the type gives it
    const char* error;
  };
  const Case cases[] = {
      {"7 / 2", core::ValueType::Integer, "4", ""},
      {"total# / 2", core::ValueType::Double, "1.25", ""},
      {"name$ + \"!\"", core::ValueType::String, "main!", ""},
      {"len(name$) + 1", core::ValueType::Integer, "5", ""},
      {"asc(\"\")", core::ValueType::Integer, "0", "Illegal function call"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    const auto v = f.in().evaluateFor(1, c.expression);
    EXPECT_EQ(v.type, c.type);
    EXPECT_EQ(v.error, c.error);
    if (*c.error != 0) continue;
    EXPECT_EQ(c.type == core::ValueType::String   ? v.text
              : c.type == core::ValueType::Double ? std::to_string(v.real).substr(0, 4)
                                                  : std::to_string(v.integer),
              c.value);
  }
  // Typed by the target, as "let" reads its value.
  EXPECT_EQ(f.in().assignFor(1, "n%", "total# + 1"), "");
  EXPECT_EQ(f.in().evaluateFor(1, "n%").integer, 1);  // a double name in an integer expression reads as 0
  EXPECT_EQ(f.in().assignFor(1, "d#", "total# * 2"), "");
  EXPECT_EQ(f.in().evaluateFor(1, "d#").real, 5.0);
  EXPECT_EQ(f.in().assignFor(1, "s$", "name$ + name$"), "");
  EXPECT_EQ(f.in().evaluateFor(1, "s$").text, "mainmain");
  EXPECT_NE(f.in().assignFor(1, "plain", "1"), "");
  EXPECT_NE(f.in().assignFor(9, "n%", "1"), "");
  // Nothing of the run's line state changed.
  EXPECT_EQ(f.in().lineState().comparisonIndex, state.comparisonIndex);
  EXPECT_EQ(f.in().lineState().exclusiveScript, state.exclusiveScript);
  EXPECT_EQ(std::string(f.in().tokens().get(7)), leftover);
}

}  // namespace
}  // namespace vx::test
