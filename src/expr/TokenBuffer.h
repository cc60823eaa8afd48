#pragma once
#include <cstdint>
#include <deque>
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
// A line replayed from the interpreter's line cache is shown in place: each element refers to
// the token where the cache keeps it, together with a hint slot in which the evaluators
// remember what they found for that token. Elements the line does not cover keep referring to
// the tokens of earlier lines.
class TokenBuffer {
 public:
  static constexpr int kInitialElements = 13;

  TokenBuffer() { grow(kInitialElements - 1); }
  TokenBuffer(const TokenBuffer&) = delete;
  TokenBuffer& operator=(const TokenBuffer&) = delete;

  // Element k for writing; grows the buffer when needed.
  std::string& at(int k) {
    grow(k);
    std::string& own = owned_[size_t(k)];
    source_[size_t(k)] = &own;
    hints_[size_t(k)] = nullptr;
    return own;
  }
  // Element k for reading: an element never written (or k < 0) is the empty string.
  std::string_view get(int k) const {
    return (k >= 0 && k < int(source_.size())) ? std::string_view(*source_[size_t(k)]) : std::string_view();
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
  TokenHint* hint(int k) const { return (k >= 0 && k < int(hints_.size())) ? hints_[size_t(k)] : nullptr; }
  int size() const { return int(source_.size()); }

  // Shows `n` tokens kept elsewhere (with their hint slots) as elements 1 to n; they must stay
  // in place until the buffer is materialized. `count` becomes n.
  void show(const std::string* tokens, TokenHint* hints, int n) {
    grow(n);
    for (int k = 1; k <= n; ++k) {
      source_[size_t(k)] = tokens + (k - 1);
      hints_[size_t(k)] = hints + (k - 1);
    }
    count = n;
  }
  // Copies every token kept elsewhere into the buffer's own elements.
  void materialize() {
    for (size_t k = 0; k < source_.size(); ++k) {
      if (source_[k] == &owned_[k]) continue;
      owned_[k] = *source_[k];
      source_[k] = &owned_[k];
      hints_[k] = nullptr;
    }
  }

  int count = 1;
  // Where a read beyond the line's last token is reported; nothing while warnings are off.
  platform::Diagnostics* warnings = nullptr;

 private:
  // Out of line: reading costs a comparison where warnings are off.
  [[gnu::cold, gnu::noinline]] void readBeyondLine(int k) const;

  void grow(int k) {
    while (int(source_.size()) <= k) {
      owned_.emplace_back();
      source_.push_back(&owned_.back());
      hints_.push_back(nullptr);
    }
  }

  std::deque<std::string> owned_;  // a deque: elements stay in place as the buffer grows
  std::vector<const std::string*> source_;
  std::vector<TokenHint*> hints_;
};

}  // namespace vx::expr
