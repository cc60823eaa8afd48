#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "expr/TokenHint.h"
#include "platform/Diagnostics.h"

namespace vx::expr {

// The tokens of the line being run, in elements 1 to `count` (`TokenCount`). Elements above
// `count` are not cleared: they keep the tokens of earlier lines, which statements with missing
// operands read. The buffer starts with elements 0 to 12 and grows when a line has more tokens.
//
// An element is a view of its token's text where that text is kept: in the line it was split
// from (a line of a script's copy, which stays as long as the copy; `refer`), in the buffer's
// own storage (`set`), or, for a line replayed from the interpreter's line cache, where the
// cache keeps the line's tokens, together with a hint slot in which the evaluators remember
// what they found for that token. An element costs the same whatever its token's length, so
// that a line's tokens cost a small multiple of the line. Before the text an element refers to
// goes (a script's copy and cache, when the script ends), the buffer is materialized.
//
// A compiled line does not read the buffer, so its tokens are shown only when something reads
// the buffer next: until then the lines that were run are kept in order, and every read,
// write or show first shows them as they would have been shown one after the other.
class TokenBuffer {
 public:
  static constexpr int kInitialElements = 13;

  // The n tokens of a line kept elsewhere, with their hint slots.
  struct View {
    const std::string_view* tokens = nullptr;
    TokenHint* hints = nullptr;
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
    hints_[size_t(k)] = nullptr;
  }
  // Element k becomes a copy of `text`, kept by the buffer.
  void set(int k, std::string_view text) {
    settle();
    grow(k);
    while (int(owned_.size()) <= k) owned_.emplace_back();
    std::string& own = owned_[size_t(k)];
    own.assign(text);
    source_[size_t(k)] = own;
    hints_[size_t(k)] = nullptr;
  }
  // Element k for reading: an element never written (or k < 0) is the empty string.
  std::string_view get(int k) const {
    settle();
    return (k >= 0 && k < int(source_.size())) ? source_[size_t(k)] : std::string_view();
  }
  // The same where the position depends on the line (a function's argument, an item of a
  // "case" line): reading beyond the line's last token is a finding while warnings are on.
  // The fixed places of the statements are looked at once for each line (core/SourceChecks.h).
  std::string_view read(int k) const { return get(readAt(k)); }
  int readAt(int k) const {
    if (k > count) [[unlikely]]
      readBeyondLine(k);
    return k;
  }
  // The hint slot of element k when it refers to a cached token (nullptr otherwise).
  TokenHint* hint(int k) const {
    settle();
    return (k >= 0 && k < int(hints_.size())) ? hints_[size_t(k)] : nullptr;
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
  // Copies the text of every element not kept by `set` into the buffer's own storage: after
  // it, no element refers to anything outside the buffer.
  void materialize();

  int count = 1;
  // Where a read beyond the line's last token is reported; nothing while warnings are off.
  platform::Diagnostics* warnings = nullptr;

 private:
  // Out of line: reading costs a comparison where warnings are off.
  [[gnu::cold, gnu::noinline]] void readBeyondLine(int k) const;

  void grow(int k) const {
    if (int(source_.size()) > k) return;
    source_.resize(size_t(k) + 1);
    hints_.resize(size_t(k) + 1, nullptr);
  }
  // Elements `from` to n from `line`.
  void showNow(const View& line, int from = 1) const {
    grow(line.n);
    for (int k = from; k <= line.n; ++k) {
      source_[size_t(k)] = line.tokens[k - 1];
      hints_[size_t(k)] = line.hints + (k - 1);
    }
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
  bool ownsText(size_t k) const {
    return k < owned_.size() && source_[k].data() == owned_[k].data();
  }

  // The buffer is logically unchanged by showing what was deferred; reads do it.
  mutable std::vector<std::string_view> source_;
  mutable std::vector<TokenHint*> hints_;
  std::deque<std::string> owned_;  // the texts given to `set`, by element (a deque: they stay in place)
  std::unique_ptr<char[]> materialized_;  // the texts copied by `materialize`, one after the other
  static constexpr size_t kMostDeferred = 16;
  // The deferred lines in places 1 to deferredCount_, oldest first, and their token counts;
  // place 0 holds a count above any line's.
  mutable std::array<const View*, kMostDeferred + 1> deferred_{};
  mutable std::array<int, kMostDeferred + 1> deferredN_{std::numeric_limits<int>::max()};
  mutable size_t deferredCount_ = 0;
};

}  // namespace vx::expr
