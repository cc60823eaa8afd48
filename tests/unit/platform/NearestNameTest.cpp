/*
 * Checks the edit distance between two words, then the lookup that uses a list of known words to
 * suggest the closest one, or nothing when none is close enough.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/NearestName.h"

namespace vx::platform {
namespace {

TEST(NearestName, EditDistanceCountsAddedLeftOutChangedAndSwappedCharacters) {
  struct Case {
    const char* a;
    const char* b;
    size_t distance;
  };
  // A swap of neighbours costs one, but swapped letters cannot be edited again: "abc" to "ca" is
  // 3, not 2 by dropping b and swapping.
  const Case cases[] = {
      {"print", "print", 0}, {"prnit", "print", 1}, {"prnt", "print", 1},   {"printt", "print", 1},
      {"pront", "print", 1}, {"", "print", 5},      {"tnirp", "print", 4}, {"backgrond", "background", 1},
      {"ab", "ba", 1},       {"abc", "ca", 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(editDistance(c.a, c.b), c.distance) << c.a << " " << c.b;
    EXPECT_EQ(editDistance(c.b, c.a), c.distance) << c.b << " " << c.a;
  }
}

TEST(NearestName, SuggestsOnlyWhatIsNearForTheWordsLength) {
  constexpr std::array<std::string_view, 5> words{"print", "locate", "if", "background", "sleep"};
  struct Case {
    const char* word;
    std::optional<std::string_view> nearest;
  };
  // "bakgrond" is two edits from "background" and still matches, while "x" is two edits from "if"
  // and gets nothing.
  const Case cases[] = {
      {"prnit", "print"},          {"locat", "locate"}, {"backgrond", "background"}, {"bakgrond", "background"},
      {"of", "if"},                {"ig", "if"},        {"x", std::nullopt},         {"prnitt", "print"},
      {"tnirp", std::nullopt},    {"print", std::nullopt},  // the word itself is no misspelling
      {"slep", "sleep"},           {"wibble", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(nearestName(c.word, words), c.nearest) << c.word;
}

}  // namespace
}  // namespace vx::platform
