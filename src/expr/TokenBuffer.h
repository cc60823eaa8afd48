#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Diagnostics.h"

namespace vx::expr {

// The tokens of the line being run, in elements 1 to count() (`TokenCount`). Elements above
// it are not cleared: they keep the tokens of earlier lines, which statements with missing
// operands read. The buffer starts with elements 0 to 12 and grows when a line has more tokens.
//
// An element is a view of its token's text where that text is kept: in the line it was split
// from (a line of a script's copy, which stays as long as the copy; `refer`), in the buffer's
// own storage (`set`), or, for a line replayed from the interpreter's line cache, where the
// cache keeps the line's tokens. An element costs the same whatever its token's length, so
// that a line's tokens cost a small multiple of the line. Before the text an element refers to
// goes (a script's copy and cache, when the script ends), the buffer is materialized.
//
// A compiled line does not read the buffer, so its tokens are shown only when something reads
// the buffer next: until then the lines that were run are kept in order, and every read,
// write or show first shows them as they would have been shown one after the other.
class TokenBuffer {
 public:
  static constexpr int kInitialElements = 13;

  // The n tokens of a line kept elsewhere.
  struct View {
    const std::string_view* tokens = nullptr;
    int n = 0;
  };

  TokenBuffer() { grow(kInitialElements - 1); }
  TokenBuffer(const TokenBuffer&) = delete;
  TokenBuffer& operator=(const TokenBuffer&) = delete;

  // Element k becomes `text`, which must stay in place until the buffer is materialized or
  // the element is written again; grows the buffer when needed.
  void refer(int k, std::string_view text) {
    settle();
    grow(k);
    source_[size_t(k)] = text;
  }
  // Element k becomes a copy of `text`, kept by the buffer.
  void set(int k, std::string_view text) {
    settle();
    grow(k);
    while (int(owned_.size()) <= k) owned_.emplace_back();
    std::string& own = owned_[size_t(k)];
    own.assign(text);
    source_[size_t(k)] = own;
  }
  // Element k for reading: an element never written (or k < 0) is the empty string.
  std::string_view get(int k) const {
    settle();
    return (k >= 0 && k < int(source_.size())) ? source_[size_t(k)] : std::string_view();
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
    for (std::string_view& element : source_) element = {};
    count_ = 1;
  }
  // Copies the text of every element not kept by `set` into the buffer's own storage: after
  // it, no element refers to anything outside the buffer.
  void materialize();

  // Where a read beyond the line's last token is reported; nothing while warnings are off.
  platform::Diagnostics* warnings = nullptr;

 private:
  // Out of line: reading costs a comparison where warnings are off.
  [[gnu::cold, gnu::noinline]] void readBeyondLine(int k) const;

  void grow(int k) const {
    if (int(source_.size()) > k) return;
    source_.resize(size_t(k) + 1);
  }
  // Elements `from` to n from `line`.
  void showNow(const View& line, int from = 1) const {
    grow(line.n);
    for (int k = from; k <= line.n; ++k) source_[size_t(k)] = line.tokens[k - 1];
  }
  [[gnu::always_inline]] void settle() const {
    if (deferredCount_ != 0) [[unlikely]]
      showDeferred();
  }
  // Element k is the newest deferred line's that reaches it: from the newest back, each line
  // shows the elements beyond those the lines after it showed, until the elements reached.
  [[gnu::noinline]] void showDeferred() const {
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
  bool ownsText(size_t k) const { return k < owned_.size() && source_[k].data() == owned_[k].data(); }

  // The buffer is logically unchanged by showing what was deferred; reads do it.
  mutable std::vector<std::string_view> source_;
  std::deque<std::string> owned_;  // the texts given to `set`, by element (a deque: they stay in place)
  std::unique_ptr<char[]> materialized_;  // the texts copied by `materialize`, one after the other
  // The deferred lines in places 0 to deferredCount_ - 1, oldest first; so many are shown at
  // once when they are read or when the places are full.
  static constexpr size_t kMostDeferred = 64;
  mutable std::array<const View*, kMostDeferred> deferred_{};
  mutable size_t deferredCount_ = 0;
  int deferredReach_ = 0;  // the most tokens of a line that may be deferred (0: unknown)
  mutable int count_ = 1;
};

}  // namespace vx::expr
