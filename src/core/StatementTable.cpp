#include "core/StatementTable.h"

#include <algorithm>
#include <span>

#include "platform/NearestName.h"

namespace vx::core {

namespace {

struct Spelling {
  std::string_view text;
  Keyword keyword;
};

constexpr size_t distinctKeywords() {
  size_t n = 0;
  for (size_t k = 0; k < table::kStatements; ++k)
    if (keywordSpelled(table::kRows[k].keyword) == Keyword(k)) ++n;
  return n;
}

// Every keyword of the table once, in the order of their spellings.
constexpr auto kSpellings = [] {
  std::array<Spelling, distinctKeywords()> spellings{};
  size_t n = 0;
  for (size_t k = 0; k < table::kStatements; ++k)
    if (keywordSpelled(table::kRows[k].keyword) == Keyword(k)) spellings[n++] = {table::kRows[k].keyword, Keyword(k)};
  std::sort(spellings.begin(), spellings.end(), [](const Spelling& a, const Spelling& b) { return a.text < b.text; });
  return spellings;
}();

// Where the spellings of each first character begin: those of character c are from
// kFirst[c] to kFirst[c + 1].
constexpr auto kFirst = [] {
  std::array<uint8_t, 257> first{};
  size_t n = 0;
  for (size_t c = 0; c <= 256; ++c) {
    while (n < kSpellings.size() && (kSpellings[n].text.empty() || size_t(uint8_t(kSpellings[n].text[0])) < c)) ++n;
    first[c] = uint8_t(n);
  }
  return first;
}();
static_assert(kSpellings.size() < 256);

}  // namespace

std::optional<std::string_view> keywordMeant(std::string_view token) {
  static constexpr auto kNames = [] {
    std::array<std::string_view, kSpellings.size()> names{};
    for (size_t k = 0; k < kSpellings.size(); ++k) names[k] = kSpellings[k].text;
    return names;
  }();
  // The lines without a keyword have the empty spelling, which no token stands for.
  return platform::nearestName(token, std::span(kNames).subspan(kNames[0].empty() ? 1 : 0));
}

Keyword keywordOf(std::string_view token) {
  if (token.empty()) return keywordNamed("");
  const size_t c = uint8_t(token[0]);
  for (size_t k = kFirst[c]; k < kFirst[c + 1]; ++k)
    if (kSpellings[k].text == token) return kSpellings[k].keyword;
  return keywordNamed("");
}

}  // namespace vx::core
