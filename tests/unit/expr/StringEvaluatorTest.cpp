/*
 * Checks string evaluation of token rows. Tests prepare variables, a fixed clock or queued keys on
 * the fixture, evaluate the tokens through str, and compare the joined text or the message of a
 * fatal error.
 */
#include "machine/Clock.h"
#include "unit/expr/EvaluatorFixture.h"

namespace vx::expr::test {
namespace {

TEST_F(EvaluatorTest, StringExpressionsJoinTheirPieces) {
  // a$ and n% are set, while b$ and x# are not: b$ must read as empty text.
  variables.SetStringVariable("a$", "x");
  variables.SetIntegerVariable("n%", 5);
  const struct {
    std::vector<std::string> tokens;
    std::string expected;
  } cases[] = {
      {{"\"hello\"", "+", "\"world\""}, "helloworld"},
      {{"\"[\"", "a$", "\"]\""}, "[x]"},
      {{"\"a\"", "5", "n%", "+", "x#", "\"b\""}, "ab"},  // numbers and names contribute nothing
      {{"b$"}, ""},
      {{"\"\""}, ""},
      {{"\"abc\"", "left$", "\"hello\"", "2"}, "he"},  // left$, right$ and mid$ replace
      {{"left$", "\"hello\"", "2", "\"x\""}, "hex"},
      {{"left$", "\"hi\"", "5"}, "hi"},
      {{"right$", "\"hello\"", "3"}, "llo"},
      {{"right$", "\"hi\"", "5"}, "hi"},
      {{"\"<\"", "mid$", "\"hello\"", "2", "3"}, "ell"},
      {{"mid$", "\"hello\"", "4", "9"}, "lo"},
      {{"mid$", "\"hi\"", "5", "1"}, ""},
      {{"\"<\"", "chr$", "65"}, "<A"},
      {{"lcase$", "\"AbC\""}, "abc"},
      {{"ucase$", "\"abc\"", "a$"}, "ABCx"},
      {{"str$", "5"}, " 5"},
      {{"str$", "-2.5"}, "-2"},  // "-2.5" is an integer operand of the double argument
      {{"str$", "0.25"}, " .25"},
      {{"str$", "n%"}, " 5"},
      {{"ver$"}, "0.8i:0.4c"},
      {{"string$", "3", "\"xyz\""}, "xxx"},
      {{"string$", "0", "\"x\""}, ""},
      {{"hex$", "255"}, "FF"},
      {{"hex$", "-1"}, "FFFF"},
      {{"hex$", "0"}, "0"},
      {{"oct$", "8"}, "10"},
      {{"oct$", "-1"}, "177777"},
      {{"ltrim$", "\"  a \""}, "a "},
      {{"rtrim$", "\" a  \""}, " a"},
      {{"ltrim$", "\"   \""}, ""},
  };
  // In the "hex" row left$ yields "he", the scan resumes after its second argument, and "x" is
  // appended. hex$ and oct$ treat their argument as unsigned 16 bits, so -1 gives FFFF and 177777.
  for (const auto& c : cases) EXPECT_EQ(str(c.tokens), c.expected) << joined(c.tokens);
}

TEST_F(EvaluatorTest, StringFunctionsOfTheConsole) {
  // Half seconds round up here: 13:05:09.5 shows as 13:05:10.
  machine.clock().setSource(std::make_unique<machine::FixedClock>(3600 * 13 + 60 * 5 + 9.5, machine::CalendarDate{2024, 3, 7}));
  EXPECT_EQ(str({"time$"}), "13:05:10");
  EXPECT_EQ(str({"date$"}), "03-07-2024");
  // With no key queued, inkey$ returns empty text at once and doesn't wait.
  EXPECT_EQ(str({"inkey$"}), "");
  machine.keyboard().push({'q', 0x10});
  machine.keyboard().push({0, 0x48});  // an extended key: NUL and its scan code
  // A plain key gives one character and drops its scan code; an extended key gives two. The
  // explicit length 3 is needed because the expected text contains a NUL.
  EXPECT_EQ(str({"inkey$", "inkey$"}), std::string("q\0\x48", 3));
  EXPECT_FALSE(machine.keyboard().hasKey());
}

TEST_F(EvaluatorTest, StringFatalErrors) {
  const std::vector<std::string> cases[] = {
      {"chr$", "256"},
      {"chr$", "-1"},
      {"left$", "\"a\"", "-1"},
      {"right$", "\"a\"", "-1"},
      {"mid$", "\"abc\"", "0", "1"},
      {"mid$", "\"abc\"", "1", "-1"},
      {"string$", "3", "\"\""},
      {"string$", "-1", "\"x\""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fatalMessage([&] { str(c); }), platform::kIllegalFunctionCall) << joined(c);
  // No evaluation builds a string beyond the longest a variable can hold.
  EXPECT_EQ(fatalMessage([&] { str({"string$", "30000", "\"x\"", "string$", "30000", "\"y\""}); }),
            "Out of string space");
  // 32767 characters are still allowed; the two runs of 30000 above pass the limit only when
  // joined.
  EXPECT_EQ(str({"string$", "32767", "\"x\""}).size(), 32767u);
}

}  // namespace
}  // namespace vx::expr::test
