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
    if (keywordNamed(table::kRows[k].keyword) == Keyword(k)) ++n;
  return n;
}

// Every keyword of the table once, in the order of their spellings.
constexpr auto kSpellings = [] {
  std::array<Spelling, distinctKeywords()> spellings{};
  size_t n = 0;
  for (size_t k = 0; k < table::kStatements; ++k)
    if (keywordNamed(table::kRows[k].keyword) == Keyword(k)) spellings[n++] = {table::kRows[k].keyword, Keyword(k)};
  std::sort(spellings.begin(), spellings.end(), [](const Spelling& a, const Spelling& b) { return a.text < b.text; });
  return spellings;
}();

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
  auto it = std::lower_bound(kSpellings.begin(), kSpellings.end(), token,
                             [](const Spelling& s, std::string_view t) { return s.text < t; });
  return it != kSpellings.end() && it->text == token ? it->keyword : keywordNamed("");
}

}  // namespace vx::core
