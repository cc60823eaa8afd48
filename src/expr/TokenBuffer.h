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

// The tokens of the line being run, in elements 1 to `count` (`TokenCount`). Elements above
// `count` are not cleared: they keep the tokens of earlier lines, which statements with missing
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
    if (k > count) [[unlikely]]
      readBeyondLine(k);
    return get(k);
  }
  int size() const {
    settle();
    return int(source_.size());
  }

  // Shows the tokens of `line` as elements 1 to n; they must stay in place until the buffer is
  // materialized. `count` becomes n.
  void show(const View& line) {
    settle();
    showNow(line);
    count = line.n;
  }
  // The same, left until the buffer is next read, written or shown; `line` must stay in place
  // until then.
  void defer(const View* line) {
    const int n = line->n;
    size_t k = deferredCount_;
    while (deferredN_[k] <= n) --k;  // the lines it covers whole (place 0 covers every line)
    if (k == kMostDeferred) {
      settle();
      k = 0;
    }
    ++k;
    deferredN_[k] = n;
    deferred_[k] = line;
    deferredCount_ = k;
    count = n;
  }
  // Empties every element, as a fresh buffer has them.
  void reset() {
    deferredCount_ = 0;
    for (size_t k = 0; k < source_.size(); ++k) {
      owned_[k].clear();
      source_[k] = &owned_[k];
    }
    count = 1;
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

  int count = 1;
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
  // The deferred lines, oldest first, have ever fewer tokens: element k is the newest one's
  // that reaches it.
  void settle() const {
    if (deferredCount_ == 0) return;
    int shown = 0;
    for (size_t k = deferredCount_; k > 0; --k) {
      showNow(*deferred_[k], shown + 1);
      shown = deferredN_[k];
    }
    deferredCount_ = 0;
  }

  // The buffer is logically unchanged by showing what was deferred; reads do it.
  mutable std::deque<std::string> owned_;  // a deque: elements stay in place as the buffer grows
  mutable std::vector<const std::string*> source_;
  static constexpr size_t kMostDeferred = 16;
  // The deferred lines in places 1 to deferredCount_, oldest first, and their token counts;
  // place 0 holds a count above any line's.
  mutable std::array<const View*, kMostDeferred + 1> deferred_{};
  mutable std::array<int, kMostDeferred + 1> deferredN_{std::numeric_limits<int>::max()};
  mutable size_t deferredCount_ = 0;
};

}  // namespace vx::expr
