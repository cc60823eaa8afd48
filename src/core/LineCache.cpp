#include "core/LineCache.h"

namespace vx::core {

CachedLine CachedLine::fromText(std::string text, uint32_t next) {
  CachedLine c;
  c.next = next;
  c.comment = isCommentLine(text);
  c.text = text;
  if (c.comment) return c;

  constexpr int kUntouchedIndex = -1;
  constexpr int16_t kUntouchedSection = -32768;
  expr::TokenBuffer buffer;
  LineState probe{kUntouchedIndex, kUntouchedSection, 0};
  buffer.count = 1;
  TokenizeLine(text, buffer, probe, 1);

  c.count = buffer.count;
  for (int k = 1; k <= buffer.count; ++k) c.tokens.emplace_back(buffer.get(k));
  c.hints.assign(c.tokens.size(), expr::TokenHint());
  c.keyword = keywordOf(c.tokens[0]);
  c.setsComparison = probe.comparisonIndex != kUntouchedIndex;
  c.comparisonIndex = probe.comparisonIndex;
  if (probe.exclusiveScript == kUntouchedSection)
    c.exclusive = Exclusive::Untouched;
  else
    c.exclusive = probe.exclusiveScript == 0 ? Exclusive::Closed : Exclusive::Opened;
  c.semicolon = probe.semicolonSeen == -1;
  c.rareEffects = c.exclusive != Exclusive::Untouched || c.semicolon;
  c.view = {c.tokens.data(), c.hints.data(), c.count};  // the vectors keep their storage as the line moves
  return c;
}

const CachedLine& LineCache::store(uint32_t position, CachedLine line) {
  lines_.push_back(std::move(line));
  if (position < slot_.size())
    slot_[position] = &lines_.back();
  else
    large_[position] = &lines_.back();
  return lines_.back();
}

}  // namespace vx::core
