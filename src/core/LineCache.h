#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/CompiledLine.h"
#include "core/ForwardJumps.h"
#include "core/Keywords.h"
#include "core/Tokenizer.h"
#include "expr/TokenBuffer.h"

namespace vx::core {

struct CachedLine;

// Where the "select" scan that starts after a "select" line goes: the "case" lines it
// tokenizes, in order, until one matches, and where the script goes on when none does.
struct CaseScan {
  std::vector<const CachedLine*> caseLines;
  uint32_t end = 0;
  bool kept = true;  // false when the cache cannot hold the case lines: the scan reads them anew
};

// A line of a script's copy as the tokenizer left it, kept by the line's file position. The
// copy never changes while its script runs, so running the line again replays the tokens and
// the tokenizer's effects on the line state instead of reading and splitting it anew, and a
// forward scan that starts after the line ends where it ended the first time. The text and the
// tokens are views into the copy, which lives as long as the cache.
struct CachedLine {
  enum class Exclusive : uint8_t { Untouched, Opened, Closed };

  // What each run looks at first.
  const CompiledLine* runsCompiled = nullptr;  // the compiled form, when the line runs straight in it
  // It runs compiled and neither opens nor closes a section, starts or ends a script, nor
  // starts the desktop: the walk of its pass goes on as before it.
  bool keepsPass = false;
  uint32_t next = 0;  // position of the line after it
  bool comment = false;
  bool setsComparison = false;  // sets ComparisonIndex
  bool rareEffects = false;     // sets ExclusiveScript or SemicolonSeen
  expr::TokenBuffer::View view;  // the tokens and their hints, for the buffer

  std::string_view text;
  std::vector<std::string_view> tokens;  // tokens 1 to count
  mutable std::vector<expr::TokenHint> hints;  // the evaluators' notes on each token
  int count = 1;
  Keyword keyword = Keyword::None;
  int comparisonIndex = 0;
  Exclusive exclusive = Exclusive::Untouched;
  bool semicolon = false;

  // The statement compiled, when the line has that form (CompiledLine.h).
  std::unique_ptr<const CompiledLine> compiled;

  // The ends of the forward scans from `next`, found when each first runs (0: not yet).
  mutable std::array<uint32_t, kBlockKinds> blockEnds{};
  mutable std::unique_ptr<const CaseScan> caseScan;

  // Tokenizes `text` once and records what the tokenizer did; what it finds quietly wrong
  // goes to `warnings`, if any.
  static CachedLine fromText(std::string_view text, uint32_t next, platform::Diagnostics* warnings = nullptr,
                             const ScanStep& step = {});
  // About what the line costs in memory, with its place in the cache.
  size_t footprint() const;
  // The most that the tokens of a line of `length` characters can cost: at most one token
  // starts at each character, and one more at the end.
  static size_t mostTokenFootprint(size_t length);
  // Does to the buffer and the state what tokenizing the line did; the buffer shows the
  // tokens where this line keeps them. A "}" that finds no section open goes to `warnings`.
  void replay(expr::TokenBuffer& buffer, LineState& state, int16_t currentScript,
              platform::Diagnostics* warnings = nullptr) const {
    buffer.show(view);
    replayState(state, currentScript, warnings);
  }
  // What tokenizing the line did to `ComparisonIndex`, `ExclusiveScript` and `SemicolonSeen`.
  void replayState(LineState& state, int16_t currentScript, platform::Diagnostics* warnings = nullptr) const {
    replayComparison(state);
    if (!rareEffects) [[likely]]
      return;
    if (exclusive == Exclusive::Opened) state.exclusiveScript = currentScript;
    if (exclusive == Exclusive::Closed) {
      if (warnings != nullptr) closingFindings(state, *warnings);
      state.exclusiveScript = 0;
    }
    if (semicolon) state.semicolonSeen = -1;
  }
  // All that a line without the rare effects did.
  void replayComparison(LineState& state) const {
    if (setsComparison) state.comparisonIndex = comparisonIndex;
  }
  void closingFindings(const LineState& state, platform::Diagnostics& warnings) const;
};

// The cached lines of one script's copy. Lines never move once stored, so a buffer can show
// their tokens; a buffer that shows one must be materialized before the cache is reset.
class LineCache {
 public:
  // Copies up to this size find their lines through a table by position; larger ones (rare,
  // and a table would cost eight bytes a byte) through a hash map.
  static constexpr size_t kLargestTabledCopy = 4u << 20;

  // The lines kept cost at most the larger of the copy's length and this: a very large copy
  // costs about twice its size. A line that does not fit in what is left is not kept and runs
  // as it is read (a line longer than the budget never is); once a line's compiled form does
  // not fit, the cache is full and every line it does not hold runs so.
  static constexpr size_t kSmallestBudget = 32u << 20;

  void reset(size_t copyLength) {
    tabled_ = copyLength <= kLargestTabledCopy;
    slot_.assign(tabled_ ? copyLength + 2 : 0, nullptr);
    slots_ = uint32_t(slot_.size());
    large_.clear();
    lines_.clear();
    budget_ = std::max(copyLength, kSmallestBudget);
    spent_ = 0;
  }
  bool full() const { return spent_ >= budget_; }
  // Whether the tokens of a line of `length` characters fit in what is left (its compiled form
  // is looked at when it is stored).
  bool hasRoomFor(size_t length) const {
    return !full() && CachedLine::mostTokenFootprint(length) <= budget_ - spent_;
  }
  // Every position of the copy (and the one after its end) has its slot while the copy is
  // tabled; any other position is none of a line.
  const CachedLine* find(uint32_t position) const {
    if (tabled_) [[likely]]
      return position < slots_ ? slot_[position] : nullptr;
    if (large_.empty()) return nullptr;
    auto it = large_.find(position);
    return it == large_.end() ? nullptr : it->second;
  }
  // Keeps the line, or nothing when it does not fit.
  const CachedLine* store(uint32_t position, CachedLine line);

 private:
  bool tabled_ = false;
  uint32_t slots_ = 0;
  std::vector<const CachedLine*> slot_;  // by file position
  std::unordered_map<uint32_t, const CachedLine*> large_;
  std::deque<CachedLine> lines_;
  size_t budget_ = kSmallestBudget;
  size_t spent_ = 0;
};

// A script line is a comment when it is empty or begins with "rem".
inline bool isCommentLine(std::string_view line) {
  return line.empty() || line.compare(0, 3, "rem") == 0;
}

}  // namespace vx::core
