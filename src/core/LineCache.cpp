#include "core/LineCache.h"

namespace vx::core {

CachedLine CachedLine::fromText(std::string text, uint32_t next, platform::Diagnostics* warnings) {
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
  TokenizeLine(text, buffer, probe, 1, warnings);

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
  return c;
}

void CachedLine::replay(expr::TokenBuffer& buffer, LineState& state, int16_t currentScript,
                        platform::Diagnostics* warnings) const {
  buffer.show(tokens.data(), hints.data(), count);
  if (setsComparison) state.comparisonIndex = comparisonIndex;
  if (exclusive == Exclusive::Opened) state.exclusiveScript = currentScript;
  if (exclusive == Exclusive::Closed) {
    // A line that opens a section of its own before closing it closes nothing from before.
    if (warnings != nullptr && state.exclusiveScript == 0 && text.find('{') == std::string::npos)
      warnings->nothingOpen("}", "{");
    state.exclusiveScript = 0;
  }
  if (semicolon) state.semicolonSeen = -1;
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
