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
  std::vector<std::vector<std::string>> tokens(20);
  std::vector<TokenBuffer::View> views(20);
  for (int l = 0; l < 20; ++l) {
    for (int k = 1; k <= l + 1; ++k) tokens[size_t(l)].push_back(std::to_string(l) + ":" + std::to_string(k));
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
      deferred.at(3) = "written";
      shown.at(3) = "written";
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

}  // namespace
}  // namespace vx::expr::test
