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
#include "core/StatementTable.h"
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
  bool rareEffects = false;  // one of its case lines opens or closes a section, or holds a ";"

  // A kept scan whose case lines' items for an integer selector are all literals, made once
  // every case line's items are: the items in one list, each with the case line it belongs
  // to; and for each place where the scan can stop (after each case line, and at the end),
  // what replaying the case lines up to it leaves: where the script goes on, the comparison
  // position, and the lines whose tokens are still seen (a line that a later one covers
  // shows nothing).
  struct Literal {
    Comparison op;
    bool always;  // "case else"
    int16_t value;
    uint32_t line;
  };
  struct Stop {
    uint32_t next;
    bool setsComparison;
    int comparisonIndex;
    std::vector<const expr::TokenBuffer::View*> shown;  // oldest first
  };
  struct Literals {
    std::vector<Literal> items;
    std::vector<Stop> stops;  // one for each case line, then the end's
    // Each comparison with a literal holds alike for every selector below the lowest literal,
    // and for every selector above the highest: where the literals lie close together, the
    // stop of each selector from one below the lowest to one above the highest.
    int32_t low = 0;
    std::vector<uint16_t> stopOf;
    static constexpr int32_t kWidestTable = 1024;
  };
  enum class Tried : uint8_t { Not, Made, Cannot };
  mutable Tried tried = Tried::Not;
  mutable std::unique_ptr<const Literals> literals;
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
  Runner runner = nullptr;                     // its runner
  // How the loop that runs lines back to back takes it (Interpreter::runKeepingPass): whether
  // it keeps the pass at all, and what it does besides running the statement (none of these:
  // it only runs).
  enum Pass : uint8_t {
    // It does not keep the pass. One that does runs compiled and neither opens nor closes a
    // section, starts or ends a script, nor starts the desktop: the walk of its pass goes on
    // as before it. (A "select" keeps it once its scan is known to replay no case line that
    // does not.)
    kStops = 1,
    // Its tokens need a note for the buffer: unless it goes on to the next line and that one
    // has at least as many tokens (then the next line, whichever way it runs, covers them
    // before anything can read them while lines run back to back).
    kNoted = 2,
    kSetsComparison = 4,  // it sets ComparisonIndex
  };
  mutable uint8_t pass = kStops;
  InPlace inPlace = InPlace::No;  // the form the executor runs without a call (Executor.cpp)
  bool keepsPass() const { return (pass & kStops) == 0; }
  bool coveredByNext() const { return keepsPass() && (pass & kNoted) == 0; }
  // The line as its body sees it, when it runs from the cache.
  Exec exec;
  uint32_t next = 0;  // position of the line after it
  bool comment = false;
  bool setsComparison = false;  // sets ComparisonIndex
  bool rareEffects = false;     // sets ExclusiveScript or SemicolonSeen
  expr::TokenBuffer::View view;  // the tokens, for the buffer
  // With warnings on: tokenizing the line or its statement's form finds something, or it
  // holds a "}" (whether that closes anything depends on the run): it is tokenized anew
  // each time it is reached, so that what is found comes in its place and its order.
  bool noisy = false;

  uint32_t position = 0;
  std::string_view text;
  std::vector<std::string_view> tokens;  // tokens 1 to count
  int count = 1;
  Keyword keyword = keywordNamed("");
  int comparisonIndex = 0;
  Exclusive exclusive = Exclusive::Untouched;
  bool semicolon = false;

  // The statement compiled, when its form depends on nothing but the line's own tokens
  // (CompiledLine.h).
  std::unique_ptr<const CompiledLine> compiled;
  // Of a "case" line that a scan replays: its items for an integer and for a string
  // selector, made the first time a scan needs them, when they read nothing beyond the line.
  mutable std::array<std::unique_ptr<const CaseItems>, 2> caseItems;

  // The ends of the forward scans from `next`, found when each first runs (0: not yet).
  mutable std::array<uint32_t, kBlockKinds> blockEnds{};
  mutable std::unique_ptr<const CaseScan> caseScan;

  // Tokenizes `text` once and records what the tokenizer did; what it finds quietly wrong
  // goes to `warnings`, if any.
  static CachedLine fromText(std::string_view text, uint32_t position, uint32_t next,
                             platform::Diagnostics* warnings = nullptr, const ScanStep& step = {});
  // About what the line costs in memory, with its place in the cache.
  size_t footprint() const;
  // The most that the tokens of a line of `length` characters can cost: at most one token
  // starts at each character, and one more at the end.
  static size_t mostTokenFootprint(size_t length);
  // What tokenizing the line did to `ComparisonIndex`, `ExclusiveScript` and `SemicolonSeen`
  // (with warnings on, a line with a "}" is tokenized anew instead: noisy).
  void replayState(LineState& state, int16_t currentScript) const {
    replayComparison(state);
    if (!rareEffects) [[likely]]
      return;
    if (exclusive == Exclusive::Opened) state.exclusiveScript = currentScript;
    if (exclusive == Exclusive::Closed) state.exclusiveScript = 0;
    if (semicolon) state.semicolonSeen = -1;
  }
  // All that a line without the rare effects did.
  void replayComparison(LineState& state) const {
    if (setsComparison) state.comparisonIndex = comparisonIndex;
  }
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
  // What a place in the hash map costs: its node and its bucket.
  static constexpr size_t kPlaceInTheMap = 48;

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
  // tabled; any other position is none of a line. A line that has run once (ranOnce) is not
  // kept yet: most code that runs once is never run again, and costs nothing more than on the
  // plain path; its second run keeps it.
  const CachedLine* find(uint32_t position) const {
    if (tabled_) [[likely]]
      return position < slots_ ? slot_[position] : nullptr;
    if (large_.empty()) return nullptr;
    auto it = large_.find(position);
    return it == large_.end() ? nullptr : it->second;
  }
  // Keeps the line, or nothing when it does not fit.
  CachedLine* store(uint32_t position, CachedLine line);
  // What find gives for a line that ran once and is not kept.
  const CachedLine* ranOnce() const { return &ranOnce_; }
  void noteRun(uint32_t position) {
    if (position < slot_.size()) {
      slot_[position] = &ranOnce_;
      return;
    }
    large_[position] = &ranOnce_;
    spent_ += kPlaceInTheMap;
  }
  // The table by position, for the loop that runs lines back to back (none for a large copy).
  const CachedLine* const* table() const { return tabled_ ? slot_.data() : nullptr; }
  uint32_t tableSize() const { return slots_; }
  // Every kept line, to settle again how each runs (Interpreter::lineHookChanged).
  template <typename Visit>
  void forEachLine(Visit&& visit) {
    for (CachedLine& line : lines_) visit(line);
  }

 private:
  bool tabled_ = false;
  uint32_t slots_ = 0;
  std::vector<const CachedLine*> slot_;  // by file position
  std::unordered_map<uint32_t, const CachedLine*> large_;
  std::deque<CachedLine> lines_;
  size_t budget_ = kSmallestBudget;
  size_t spent_ = 0;
  CachedLine ranOnce_;
};

// A script line is a comment when it is empty or begins with "rem".
inline bool isCommentLine(std::string_view line) {
  return line.empty() || line.compare(0, 3, "rem") == 0;
}

}  // namespace vx::core
