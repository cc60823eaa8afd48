/*
 * Turns a line of script text into a record of its tokens and of the tokenizer's effects on the
 * line state, and charges each stored record against a memory budget. fromText builds the record,
 * footprint prices it, and store files it by position.
 */
#include "core/LineCache.h"

namespace vx::core {

CachedLine CachedLine::fromText(std::string_view text, uint32_t position, uint32_t next,
                                platform::Diagnostics* warnings, const ScanStep& step) {
  CachedLine c;
  c.position = position;
  c.next = next;
  c.comment = isCommentLine(text);
  c.text = text;
  if (c.comment) return c;

  constexpr int kUntouchedIndex = -1;
  constexpr int16_t kUntouchedSection = -32768;
  expr::TokenBuffer buffer;
  // The probe starts from marker values, so whatever differs afterwards was set by this line.
  // Script 1 stands in as the current script: 0 afterwards means closed, another changed value
  // opened, and replayState puts in the real number.
  LineState probe{kUntouchedIndex, kUntouchedSection, 0};
  buffer.startLine();
  TokenizeLine(text, buffer, probe, 1, warnings, step);

  c.count = buffer.count();
  c.tokens.reserve(size_t(c.count));
  for (int k = 1; k <= c.count; ++k) c.tokens.push_back(buffer.get(k));
  c.keyword = keywordOf(c.tokens[0]);
  c.setsComparison = probe.comparisonIndex != kUntouchedIndex;
  c.comparisonIndex = probe.comparisonIndex;
  if (probe.exclusiveScript == kUntouchedSection)
    c.exclusive = Exclusive::Untouched;
  else
    c.exclusive = probe.exclusiveScript == 0 ? Exclusive::Closed : Exclusive::Opened;
  c.semicolon = probe.semicolonSeen == -1;
  c.rareEffects = c.exclusive != Exclusive::Untouched || c.semicolon;
  c.view = {c.tokens.data(), c.count};  // the vector keeps its storage as the line moves
  return c;
}

namespace {
constexpr size_t kPlaceInTheCache = 48;  // a hash map's node and bucket, or a table's slot
}  // namespace

size_t CachedLine::footprint() const {
  size_t bytes = sizeof(CachedLine) + kPlaceInTheCache + tokens.capacity() * sizeof(std::string_view);
  if (compiled) bytes += sizeof(CompiledLine) + compiled->footprint();
  return bytes;
}

// A line of 10 characters is priced at 11 tokens, before it is split.
size_t CachedLine::mostTokenFootprint(size_t length) {
  return sizeof(CachedLine) + kPlaceInTheCache + (length + 1) * sizeof(std::string_view);
}

CachedLine* LineCache::store(uint32_t position, CachedLine line) {
  const size_t cost = line.footprint();
  // full() comes first because noteRun can push spent_ past the budget, and the unsigned
  // subtraction would then wrap. A refusal uses up the budget, so smaller lines are refused too
  // until reset.
  if (full() || cost > budget_ - spent_) {
    spent_ = budget_;
    return nullptr;
  }
  spent_ += cost;
  lines_.push_back(std::move(line));
  if (position < slot_.size())
    slot_[position] = &lines_.back();
  else
    large_[position] = &lines_.back();
  return &lines_.back();
}

}  // namespace vx::core
