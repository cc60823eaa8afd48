#pragma once
#include <optional>
#include <span>
#include <string_view>

namespace vx::platform {

// The number of edits that turn one word into the other: a character added, left out or
// changed, or two neighbours swapped ("prnit" is one edit from "print").
size_t editDistance(std::string_view a, std::string_view b);

// The candidate a misspelt word most likely stands for: the nearest by edit distance, when it
// is at most one edit for every three characters of the word (one at least); the first of
// equally near ones. Nothing when none is that near, or when the word is a candidate itself.
std::optional<std::string_view> nearestName(std::string_view word, std::span<const std::string_view> candidates);

}  // namespace vx::platform
