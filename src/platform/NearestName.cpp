/*
 * Scores candidates against the word with a row-by-row edit distance table and keeps the closest
 * within a limit set by the word's length.
 */
#include "platform/NearestName.h"

#include <algorithm>
#include <vector>

namespace vx::platform {

// Three rows of the table of distances between the prefixes, the row before last for swaps.
size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> beforeLast(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) last[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t changed = last[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, changed});
      // For "prnit" and "print" at i = j = 4, beforeLast[2] is 0, so the swap costs 1 where two
      // changes cost 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        row[j] = std::min(row[j], beforeLast[j - 2] + 1);
    }
    // Rotates the rows: the finished one becomes last, and the oldest is reused as row and
    // overwritten.
    std::swap(beforeLast, last);
    std::swap(last, row);
  }
  return last[b.size()];
}

std::optional<std::string_view> nearestName(std::string_view word, std::span<const std::string_view> candidates) {
  const size_t allowed = std::max<size_t>(1, word.size() / 3);
  std::optional<std::string_view> nearest;
  // Starting one past the limit lets the strict comparison below enforce it: 8 characters allow 2
  // edits, so 3 is refused.
  size_t nearestDistance = allowed + 1;
  for (std::string_view candidate : candidates) {
    if (candidate == word) return std::nullopt;
    const size_t distance = editDistance(word, candidate);
    if (distance < nearestDistance) {
      nearest = candidate;
      nearestDistance = distance;
    }
  }
  return nearest;
}

}  // namespace vx::platform
