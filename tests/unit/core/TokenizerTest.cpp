#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LineCache.h"
#include "core/Tokenizer.h"

namespace vx::core {
namespace {

struct Case {
  std::string line;
  std::vector<std::string> tokens;
  // Counted from 1 like the tokens: in "if a% <= b%" the comparison is token 3.
  int comparisonIndex;  // -1: left as it was
  // -1 when a semicolon was noticed, 0 otherwise; one directly after a closing quote leaves 0, but
  // with a blank between them it gives -1.
  int16_t semicolon;
  int16_t exclusive;  // -1: left as it was
};

const std::string Q = "\"";

// GoogleTest finds this by argument type and shows the script line when it prints a case.
void PrintTo(const Case& c, std::ostream* os) { *os << c.line; }

class TokenizeLineTable : public ::testing::TestWithParam<Case> {};

TEST_P(TokenizeLineTable, SplitsAsTheCharacterRulesSay) {
  const Case& c = GetParam();
  for (bool replayed : {false, true}) {
    expr::TokenBuffer buffer;
    LineState state{-1, -1, 0};
    buffer.startLine();
    CachedLine cached = CachedLine::fromText(c.line, 1, 0);
    if (replayed) {
      buffer.show(cached.view);
      cached.replayState(state, 7);
    } else {
      TokenizeLine(c.line, buffer, state, 7);
    }
    SCOPED_TRACE(replayed ? "replayed from the line cache" : "tokenized");
    ASSERT_EQ(buffer.count(), int(c.tokens.size())) << c.line;
    for (int k = 1; k <= buffer.count(); ++k) EXPECT_EQ(buffer.get(k), c.tokens[size_t(k - 1)]) << "token " << k;
    EXPECT_EQ(state.comparisonIndex, c.comparisonIndex);
    EXPECT_EQ(state.semicolonSeen, c.semicolon);
    EXPECT_EQ(state.exclusiveScript, c.exclusive);
  }
}

// The script number passed in is 7, so "{" expects 7 as the exclusive script and "}" expects 0.
INSTANTIATE_TEST_SUITE_P(
    Lines, TokenizeLineTable,
    ::testing::Values(
        Case{"print a%, b%", {"print", "a%", "b%"}, -1, 0, -1},
        Case{"print a%,b%", {"print", "a%", "%"}, -1, 0, -1},
        Case{"x% = 5", {"x%", "=", "5"}, 2, 0, -1},
        Case{"if a% <= b%", {"if", "a%", "<=", "b%"}, 3, 0, -1},
        Case{"print " + Q + "a b c" + Q, {"print", Q + "a b c" + Q, ""}, -1, 0, -1},
        Case{"print x%;", {"print", "x%", ""}, -1, -1, -1},
        Case{"print " + Q + "hi" + Q + ";", {"print", Q + "hi" + Q, ""}, -1, 0, -1},
        Case{"print " + Q + "hi" + Q + " ;", {"print", Q + "hi" + Q, "", ""}, -1, -1, -1},
        Case{"len(a$)", {"len", "a$", ""}, -1, 0, -1},
        Case{"x% = 5 '", {"x%", "=", "5", "'"}, 2, 0, -1},
        Case{"x% = 5 ' a comment", {"x%", "=", "5", "'"}, 2, 0, -1}, Case{"{", {""}, -1, 0, 7},
        Case{"}", {"}"}, -1, 0, 0}, Case{"print " + Q + "abc", {"print", "", "abc"}, -1, 0, -1},
        Case{"a  b", {"a", "b"}, -1, 0, -1},
        Case{"x% = len(" + Q + "ab" + Q + ")", {"x%", "=", "len", Q + "ab" + Q, ""}, 2, 0, -1},
        Case{"loop until n% = 3", {"loop", "until", "n%", "=", "3"}, 4, 0, -1},
        // A later character of the same scan writes the token again; "{" takes the first
        // character off the rest, so the character after it is never looked at.
        Case{"a;b}c", {"a;b", "b}c"}, -1, -1, 0}, Case{"p;q;r s", {"p;q;r", "s"}, -1, -1, -1},
        Case{"ab}cd", {"ab}cd"}, -1, 0, 0}, Case{"a;{b", {"a", "b"}, -1, -1, 7},
        Case{"x{y z", {"{y", "z"}, -1, 0, 7},
        Case{"a" + Q + "b" + Q + "c d", {"a" + Q, "", "c", "d"}, -1, 0, -1}));

TEST(TokenizeLine, KeepsLeftoversAboveTheCount) {
  expr::TokenBuffer buffer;
  LineState state;
  std::string first = "a b c d";
  buffer.startLine();
  TokenizeLine(first, buffer, state, 1);
  std::string second = "x";
  buffer.startLine();
  TokenizeLine(second, buffer, state, 1);
  EXPECT_EQ(buffer.count(), 1);
  EXPECT_EQ(buffer.get(1), "x");
  EXPECT_EQ(buffer.get(3), "c");
}

TEST(TokenizeLine, GrowsBeyondTwelveTokens) {
  expr::TokenBuffer buffer;
  LineState state;
  std::string line = "a b c d e f g h i j k l m n o";
  buffer.startLine();
  TokenizeLine(line, buffer, state, 1);
  EXPECT_EQ(buffer.count(), 15);
  EXPECT_EQ(buffer.get(15), "o");
}

// A line's tokens are views into the line, and the cache keeps no line that does not fit in
// what is left of its budget: the line that would pass it runs as it is read.
TEST(LineCache, HoldsNoLineBeyondItsBudget) {
  LineCache cache;
  cache.reset(100);
  EXPECT_TRUE(cache.hasRoomFor(1000));
  EXPECT_FALSE(cache.hasRoomFor(LineCache::kSmallestBudget));
  const std::string text = "x% = 1 + 2";
  const CachedLine* stored = cache.store(1, CachedLine::fromText(text, 1, 12));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->tokens[4].data(), text.data() + 9);  // "2": a view into the line
  EXPECT_EQ(cache.find(1), stored);

  std::string longLine = "x% = 1";
  while (CachedLine::mostTokenFootprint(longLine.size()) < LineCache::kSmallestBudget) longLine += " + 1";
  EXPECT_FALSE(cache.hasRoomFor(longLine.size()));
  // Stored all the same, a line that costs more than is left is refused, and the cache is full.
  const std::string many(LineCache::kSmallestBudget / sizeof(std::string_view) + 1000, '(');  // a token for each
  CachedLine line = CachedLine::fromText(many, 13, 2'000'100);
  ASSERT_GT(line.footprint(), LineCache::kSmallestBudget);
  EXPECT_EQ(cache.store(13, std::move(line)), nullptr);
  EXPECT_EQ(cache.find(13), nullptr);
  EXPECT_TRUE(cache.full());
}

}  // namespace
}  // namespace vx::core
