// Lines whose tokens are deferred (compiled lines) leave the buffer as if each had been shown
// when it ran: the tokens of the newest line that reaches an element, earlier lines' above it.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "expr/TokenBuffer.h"

namespace vx::expr::test {
namespace {

TEST(TokenBuffer, DeferredLinesAreShownAsTheyRanWhenTheBufferIsRead) {
  // Twenty lines of 1 to 20 tokens, each token naming its line and place.
  std::vector<std::vector<std::string>> texts(20);
  std::vector<std::vector<std::string_view>> tokens(20);
  std::vector<TokenBuffer::View> views(20);
  for (int l = 0; l < 20; ++l) {
    for (int k = 1; k <= l + 1; ++k) texts[size_t(l)].push_back(std::to_string(l) + ":" + std::to_string(k));
    tokens[size_t(l)].assign(texts[size_t(l)].begin(), texts[size_t(l)].end());
    views[size_t(l)] = {tokens[size_t(l)].data(), l + 1};
  }
  std::mt19937 random(7);
  TokenBuffer shown, deferred;
  for (int step = 0; step < 5000; ++step) {
    const auto& line = views[size_t(random() % 20)];
    shown.show(line);
    if (random() % 4 == 0)
      deferred.show(line);
    else
      deferred.defer(&line);
    if (random() % 50 == 0) {  // a token of a plain line
      deferred.set(3, "written");
      shown.set(3, "written");
    }
    if (random() % 7 == 0) {
      ASSERT_EQ(deferred.size(), shown.size());
      for (int k = 0; k < shown.size(); ++k) {
        ASSERT_EQ(deferred.get(k), shown.get(k)) << "element " << k << " at step " << step;
      }
      ASSERT_EQ(deferred.count(), shown.count());
    }
  }
}

// Materialized, the buffer keeps every element's text, however it came there, once the lines
// it referred to are gone; and materializing again keeps only what the elements show.
TEST(TokenBuffer, MaterializedElementsOutliveTheirLines) {
  TokenBuffer buffer;
  {
    const std::string line = "first second third fourth";
    const std::vector<std::string_view> views = {std::string_view(line).substr(0, 5), std::string_view(line).substr(6, 6)};
    const TokenBuffer::View shown{views.data(), 2};
    buffer.refer(3, std::string_view(line).substr(13, 5));
    buffer.set(4, std::string_view(line).substr(19));
    buffer.defer(&shown);
    buffer.materialize();
  }
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(buffer.get(1), "first");
    EXPECT_EQ(buffer.get(2), "second");
    EXPECT_EQ(buffer.get(3), "third");
    EXPECT_EQ(buffer.get(4), "fourth");
    buffer.materialize();
  }
}

}  // namespace
}  // namespace vx::expr::test
