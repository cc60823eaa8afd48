/*
 * Checks 16-bit integer evaluation of token lists, and the number reading and rounding beneath it,
 * against exact results or fatal error messages. In the fixture tests, integer writes the tokens
 * from element 1 on, compiles the counted range and evaluates it against the test's own variables,
 * environment and emulated machine. Elements beyond a shorter line keep what an earlier one left,
 * so the order of lines within a test can matter. The NumberReading tests call readNumber and
 * roundToInteger directly and need no machine.
 */
#include <cmath>

#include "expr/NumberReading.h"
#include "unit/expr/EvaluatorFixture.h"

namespace vx::expr::test {
namespace {

struct IntegerCase {
  std::vector<std::string> tokens;
  int16_t expected;
};

TEST_F(EvaluatorTest, IntegerExpressionsRunLeftToRightWithAPendingOperator) {
  variables.SetIntegerVariable("x%", 7);
  // The result starts at 0 with + pending, and each operand is applied with the pending operator,
  // without precedence: 2 + 3 * 4 goes 2, 5, 20. An operator stays pending until another replaces
  // it, so 2 * 3 4 goes 2, 6, 24. Wrapping keeps the low 16 bits: 200 * 200 is 40000, and 40000 -
  // 65536 is -25536.
  const IntegerCase cases[] = {
      {{"2", "+", "3", "*", "4"}, 20},
      {{"10", "-", "2", "-", "3"}, 5},
      {{"7", "mod", "2"}, 4},  // the rounded quotient
      {{"9", "/", "3"}, 3},
      {{"5", "/", "2"}, 2},
      {{"7", "/", "2"}, 4},
      {{"-7", "/", "2"}, -4},
      {{"6", "*", "0"}, 6},  // a zero factor or divisor is skipped
      {{"6", "/", "0"}, 6},
      {{"0", "*", "6"}, 0},
      {{"-"}, 0},
      {{"-", "5"}, -5},
      {{"3", "-", "-", "2"}, 1},
      {{"2", "3"}, 5},  // both operands take the pending operator
      {{"2", "*", "3", "4"}, 24},
      {{"2", "+", "*", "3"}, 6},  // the later operator holds
      {{"x%", "+", "1"}, 8},
      {{"y%", "+", "1"}, 1},
      {{"32767", "+", "1"}, -32768},  // sums, differences and products wrap around
      {{"-32768", "-", "1"}, 32767},
      {{"200", "*", "200"}, -25536},
      {{"2.5"}, 2},  // halves go to the even neighbour
      {{"3.5"}, 4},
      {{"-2.5"}, -2},
      {{".5"}, 0},
      {{"1.5"}, 2},
      {{"abc"}, 0},
      {{"\"12\""}, 0},
      {{"a$", "+", "z#"}, 0},
      {{""}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(integer(c.tokens), c.expected) << joined(c.tokens);
}

TEST(NumberReading, ReadsDecimalsExponentsAndRadixForms) {
  // Reading stops at the first character that does not fit, and text without a number gives 0.
  // Radix values that fit 16 bits are taken as signed: &hb800 is 47104 - 65536 = -18432. Larger
  // ones are signed at 32 bits, so &h10000 stays 65536 and &hffffffff is -1.
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"12abc", 12}, {"1e3", 1000}, {"1E3", 1000}, {"1d2", 100}, {"2.5e-1", 0.25}, {"1e", 1},
      {"1e+", 1}, {"+5", 5}, {"-.5", -0.5}, {"5.", 5}, {" \t\n42", 42}, {"abc", 0}, {"", 0},
      {"-", 0}, {".", 0}, {"&h1f", 31}, {"&H1F", 31}, {"&o17", 15}, {"&17", 15}, {"&", 0},
      {"&h", 0}, {"&h8", 8}, {"&hffff", -1}, {"&hb800", -18432}, {"&h10000", 65536},
      {"&hffffffff", -1}, {"&h100000000", 4294967296.0}, {"&o177777", -1}, {"1e-400", 0}, {"123456789012345678", 123456789012345678.0},
  };
  for (const auto& c : cases) EXPECT_EQ(readNumber(c.text), c.expected) << c.text;
  // Only the first 128 characters count.
  EXPECT_EQ(readNumber(std::string(127, ' ') + "75"), 7);
  EXPECT_EQ(readNumber(std::string(128, ' ') + "7"), 0);
}

TEST(NumberReading, RoundsHalvesToEvenWithin16Bits) {
  const struct {
    double value;
    int16_t expected;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.49, 0}, {32767.4, 32767}, {-32768.5, -32768}};
  for (const auto& c : cases) EXPECT_EQ(roundToInteger(c.value), c.expected) << c.value;
  // The range is checked after rounding: 32767.5 goes to the even 32768 and overflows, while
  // -32768.5 above goes to -32768 and fits.
  for (double v : {32767.5, -32768.6, 40000.0, 1e300})
    EXPECT_EQ(fatalMessage([&] { roundToInteger(v); }), platform::kOverflow) << v;
}

TEST_F(EvaluatorTest, IntegerFunctionsTakeTheirArgumentsFromTheFollowingTokens) {
  variables.SetIntegerVariable("a%", 3);
  // An argument is a single operand, so abs 4 - 1 is 4 - 1 = 3. len of an integer is 2 whatever
  // its digits. Function results are rounded: exp 1 is 2.718 and gives 3. In abs abs -3 the nested
  // call yields 3, then the outer scan resumes at -3 and adds it, which leaves 0.
  const IntegerCase cases[] = {
      {{"abs", "-4"}, 4},
      {{"abs", "4", "-", "1"}, 3},
      {{"abs", "-32768"}, -32768},
      {{"sgn", "-9"}, -1},
      {{"sgn", "0"}, 0},
      {{"sgn", "a%"}, 1},
      {{"len", "\"abc\""}, 3},
      {{"len", "a%"}, 2},
      {{"len", "7"}, 2},
      {{"len", "b$"}, 0},
      {{"1", "+", "len", "\"ab\"", "*", "3"}, 9},
      {{"asc", "\"A\""}, 65},
      {{"asc", "\"\xe9\""}, 233},
      {{"val", "\"12abc\""}, 12},
      {{"val", "\"&h10\""}, 16},
      {{"instr", "1", "\"hello\"", "\"l\""}, 3},
      {{"instr", "4", "\"hello\"", "\"l\""}, 4},
      {{"instr", "1", "\"hello\"", "\"z\""}, 0},
      {{"instr", "2", "\"abc\"", "\"\""}, 2},
      {{"instr", "0", "\"\"", "\"x\""}, 0},
      {{"instr", "9", "\"abc\"", "\"c\""}, 0},
      {{"sqr", "16"}, 4},
      {{"sqr", "2"}, 1},
      {{"exp", "1"}, 3},
      {{"exp", "10"}, 22026},
      {{"log", "10"}, 2},
      {{"atn", "1"}, 1},
      {{"cos", "0"}, 1},
      {{"sin", "2"}, 1},
      {{"tan", "1"}, 2},
      {{"fix", "-3"}, -3},
      // An argument that is itself a function reads on from its own position; the outer
      // function's scan goes on after its fixed argument position.
      {{"abs", "abs", "-3"}, 0},
      {{"abs", "-", "3"}, 3},  // "-" is the argument here, not an operator
  };
  for (const auto& c : cases) EXPECT_EQ(integer(c.tokens), c.expected) << joined(c.tokens);
}

TEST_F(EvaluatorTest, ArgumentsAreReadBeyondTheEndOfTheRange) {
  line({"len", "\"abcd\"", "+", "1"});
  // The range holds only len, yet its argument comes from element 2, outside the range.
  EXPECT_EQ(integerRange(1, 1), 4);
  // A shorter later line leaves the earlier tokens in place.
  line({"len"});
  EXPECT_EQ(integerRange(1, 1), 4);
  EXPECT_EQ(integerRange(3, 2), 0);
  EXPECT_EQ(integerRange(-5, 1000000), 5);  // elements past the buffer are empty
  EXPECT_EQ(integerRange(1, std::numeric_limits<int>::max()), 5);
  EXPECT_EQ(integerRange(std::numeric_limits<int>::min(), 2), 4);
  EXPECT_EQ(stringRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()), "abcd");
}

TEST_F(EvaluatorTest, InterpreterAndConsoleFunctions) {
  environment.event = -2;
  EXPECT_EQ(integer({"event"}), 0);
  environment.event = 3;
  environment.eventIdentifier = 12;
  environment.window = 2;
  environment.desktop = -1;
  EXPECT_EQ(integer({"event", "+", "eventid"}), 15);
  EXPECT_EQ(integer({"activewin"}), 2);
  EXPECT_EQ(integer({"initalised"}), -1);
  EXPECT_EQ(integer({"procstatus", "1"}), -1);
  EXPECT_EQ(integer({"procstatus", "2"}), 0);
  EXPECT_EQ(integer({"freefile"}), 1);
  platform.console().moveCursor(3, 7);
  EXPECT_EQ(integer({"csrlin"}), 3);
  EXPECT_EQ(integer({"pos", "0", "+", "1"}), 8);
}

TEST_F(EvaluatorTest, RandomNumbersScaleTheGeneratorsValue) {
  // Must start in the same state as the fixture's generator, and each evaluation must draw exactly
  // one value, also for n = 0, or all later comparisons drift apart.
  RandomGenerator reference;
  for (int n : {10, 1, 32767, -5, 0}) {
    for (int k = 0; k < 50; ++k) {
      int16_t r = integer({"rnd", std::to_string(n)});
      // floor rounds down, also below zero: with n = -5 a value of 0.3 becomes -1.5 and then -2.
      EXPECT_EQ(r, int16_t(std::floor(double(reference.next()) * n))) << n;
      EXPECT_TRUE(n > 0 ? (r >= 0 && r < n) : (r >= n && r <= 0)) << n << " " << r;
    }
  }
}

TEST_F(EvaluatorTest, MemoryFunctionsReachTheEmulatedMemory) {
  using platform::MachineAccess;
  platform.access().poke(MachineAccess::kDataSegment, 1047, 0xAB);
  platform.access().poke(MachineAccess::kDataSegment, 1048, 0x01);
  EXPECT_EQ(integer({"peek", "1047"}), 0xAB);
  EXPECT_EQ(integer({"peek", "1047", "+", "1"}), 0xAC);
  EXPECT_EQ(integer({"inp", "1048"}), 1);
  EXPECT_EQ(integer({"varseg", "5"}), MachineAccess::kDataSegment);

  // varptr leaves its argument in the temporary cell, where peek finds it.
  int16_t cell = integer({"varptr", "-2"});
  // The cell holds -2 as 0xFFFE, low byte first.
  EXPECT_EQ(integer({"peek", std::to_string(cell)}), 0xFE);
  EXPECT_EQ(integer({"peek", std::to_string(cell + 1)}), 0xFF);

  // sseg and ssad give the address of a copy of the string's characters.
  int16_t segment = integer({"sseg", "\"hi\""});
  int16_t offset = integer({"ssad", "\"hi\""});
  EXPECT_EQ(integer({"ssegadd", "\"hi\""}), offset);
  // peek takes its segment from the environment, so this has to be set before the copied
  // characters can be read.
  environment.segment = uint16_t(segment);
  EXPECT_EQ(integer({"peek", std::to_string(offset)}), 'h');
  EXPECT_EQ(integer({"peek", std::to_string(offset + 1)}), 'i');

  // Offsets are unsigned: -1 is the last byte of the segment.
  platform.access().poke(uint16_t(segment), 0xFFFF, 0x5A);
  EXPECT_EQ(integer({"peek", "-1"}), 0x5A);
}

TEST_F(EvaluatorTest, FreeStringSpaceShrinksWithTheStoredStrings) {
  EXPECT_EQ(integer({"fre", "\"\""}), 32000);  // the whole string space
  variables.SetStringVariable("a$", std::string(100, 'x'));
  EXPECT_EQ(integer({"fre", "a$"}), 31900);
  variables.SetStringVariable("b$", std::string(40000, 'x'));
  // 40100 characters are now stored against a space of 32000; the result stops at 0 instead of
  // going negative.
  EXPECT_EQ(integer({"fre", "\"\""}), 0);
}

TEST_F(EvaluatorTest, IntegerFatalErrors) {
  // -32768 / -1 is 32768, one more than a signed 16-bit value can hold, and unlike a sum or
  // product a quotient does not wrap around.
  const struct {
    std::vector<std::string> tokens;
    const char* message;
  } cases[] = {
      {{"40000"}, platform::kOverflow},
      {{"1e400"}, platform::kOverflow},
      {{"-32768", "/", "-1"}, platform::kOverflow},
      {{"exp", "11"}, platform::kOverflow},
      {{"val", "\"1e10\""}, platform::kOverflow},
      {{"log", "0"}, platform::kIllegalFunctionCall},
      {{"log", "-1"}, platform::kIllegalFunctionCall},
      {{"sqr", "-1"}, platform::kIllegalFunctionCall},
      {{"asc", "\"\""}, platform::kIllegalFunctionCall},
      {{"instr", "0", "\"abc\"", "\"a\""}, platform::kIllegalFunctionCall},
      {{"procstatus", "9"}, platform::kSubscriptOutOfRange},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fatalMessage([&] { integer(c.tokens); }), c.message) << joined(c.tokens);
}

TEST_F(EvaluatorTest, HostileLinesEndQuickly) {
  std::vector<std::string> deep(20000, "abs");
  EXPECT_EQ(integer(deep), 0);
  // Each instr takes three arguments that are instr again, so without a bound the work would
  // multiply with each level of nesting.
  std::vector<std::string> wide(60, "instr");
  EXPECT_EQ(integer(wide), 0);
  std::vector<std::string> strings(80, "left$");
  EXPECT_EQ(str(strings), "");
}

}  // namespace
}  // namespace vx::expr::test
