#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Diagnostics.h"

namespace vx::expr {

// The tokens of the line being run, in elements 1 to count() (`TokenCount`). Elements above
// it are not cleared: they keep the tokens of earlier lines, which statements with missing
// operands read. The buffer starts with elements 0 to 12 and grows when a line has more tokens.
//
// A line replayed from the interpreter's line cache is shown in place: each element refers to
// the token where the cache keeps it. Elements the line does not cover keep referring to the
// tokens of earlier lines.
//
// A compiled line does not read the buffer, so its tokens are shown only when something reads
// the buffer next: until then the lines that were run are kept in order, and every read,
// write or show first shows them as they would have been shown one after the other.
class TokenBuffer {
 public:
  static constexpr int kInitialElements = 13;

  // The n tokens of a line kept elsewhere.
  struct View {
    const std::string* tokens = nullptr;
    int n = 0;
  };

  TokenBuffer() { grow(kInitialElements - 1); }
  TokenBuffer(const TokenBuffer&) = delete;
  TokenBuffer& operator=(const TokenBuffer&) = delete;

  // Element k for writing; grows the buffer when needed.
  std::string& at(int k) {
    settle();
    grow(k);
    std::string& own = owned_[size_t(k)];
    source_[size_t(k)] = &own;
    return own;
  }
  // Element k for reading: an element never written (or k < 0) is the empty string.
  std::string_view get(int k) const {
    settle();
    return (k >= 0 && k < int(source_.size())) ? std::string_view(*source_[size_t(k)]) : std::string_view();
  }
  // The same where the position depends on the line (the words of a "dim" line): reading
  // beyond the line's last token is a finding while warnings are on.
  std::string_view read(int k) const {
    if (k > count()) [[unlikely]]
      readBeyondLine(k);
    return get(k);
  }
  int size() const {
    settle();
    return int(source_.size());
  }

  // Shows the tokens of `line` as elements 1 to n; they must stay in place until the buffer is
  // materialized. The count becomes n.
  void show(const View& line) {
    settle();
    showNow(line);
    count_ = line.n;
  }
  // The same, left until the buffer is next read, written or shown; `line` must stay in place
  // until then.
  void defer(const View* line) {
    deferred_[deferredCount_] = line;
    if (++deferredCount_ == kMostDeferred) [[unlikely]]
      settle();
  }
  // Lines of up to `n` tokens may be deferred: showing them stops once that many elements
  // are shown.
  void deferLinesOf(int n) {
    if (n > deferredReach_) deferredReach_ = n;
  }
  // Empties every element, as a fresh buffer has them.
  void reset() {
    deferredCount_ = 0;
    deferredReach_ = 0;
    for (size_t k = 0; k < source_.size(); ++k) {
      owned_[k].clear();
      source_[k] = &owned_[k];
    }
    count_ = 1;
  }
  // Copies every token kept elsewhere into the buffer's own elements.
  void materialize() {
    settle();
    for (size_t k = 0; k < source_.size(); ++k) {
      if (source_[k] == &owned_[k]) continue;
      owned_[k] = *source_[k];
      source_[k] = &owned_[k];
    }
  }

  // The number of the line's last token, `TokenCount`: a line's tokens are written from
  // startLine() on, token by token (nextToken()), or shown.
  int count() const {
    settle();
    return count_;
  }
  void startLine() {
    settle();
    count_ = 1;
  }
  void nextToken() { ++count_; }
  void setCount(int n) {
    settle();
    count_ = n;
  }

  // Where a read beyond the line's last token is reported; nothing while warnings are off.
  platform::Diagnostics* warnings = nullptr;

 private:
  // Out of line: reading costs a comparison where warnings are off.
  [[gnu::cold, gnu::noinline]] void readBeyondLine(int k) const;

  void grow(int k) const {
    while (int(source_.size()) <= k) {
      owned_.emplace_back();
      source_.push_back(&owned_.back());
    }
  }
  // Elements `from` to n from `line`.
  void showNow(const View& line, int from = 1) const {
    grow(line.n);
    for (int k = from; k <= line.n; ++k) source_[size_t(k)] = line.tokens + (k - 1);
  }
  // Element k is the newest deferred line's that reaches it: from the newest back, each line
  // shows the elements beyond those the lines after it showed, until the elements reached.
  void settle() const {
    if (deferredCount_ == 0) return;
    count_ = deferred_[deferredCount_ - 1]->n;
    const int reach = deferredReach_ > 0 ? deferredReach_ : std::numeric_limits<int>::max();
    int shown = 0;
    for (size_t k = deferredCount_; k-- > 0 && shown < reach;) {
      const View& line = *deferred_[k];
      if (line.n > shown) {
        showNow(line, shown + 1);
        shown = line.n;
      }
    }
    deferredCount_ = 0;
  }

  // The buffer is logically unchanged by showing what was deferred; reads do it.
  mutable std::deque<std::string> owned_;  // a deque: elements stay in place as the buffer grows
  mutable std::vector<const std::string*> source_;
  // The deferred lines in places 0 to deferredCount_ - 1, oldest first; so many are shown at
  // once when they are read or when the places are full.
  static constexpr size_t kMostDeferred = 64;
  mutable std::array<const View*, kMostDeferred> deferred_{};
  mutable size_t deferredCount_ = 0;
  int deferredReach_ = 0;  // the most tokens of a line that may be deferred (0: unknown)
  mutable int count_ = 1;
};

}  // namespace vx::expr
