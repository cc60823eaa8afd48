#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vx::expr {

// The tokens of the line being run, in elements 1 to `count`. Elements above `count` are not
// cleared: they keep the tokens of earlier lines, which statements with missing operands read.
// The buffer starts with elements 0 to 12 and grows when a line has more tokens.
class TokenBuffer {
 public:
  static constexpr int kInitialElements = 13;

  TokenBuffer() : tokens_(kInitialElements) {}

  // Element k for writing; grows the buffer when needed.
  std::string& at(int k) {
    if (k >= int(tokens_.size())) tokens_.resize(size_t(k) + 1);
    return tokens_[size_t(k)];
  }
  // Element k for reading: an element never written (or k < 0) is the empty string.
  const std::string& get(int k) const {
    static const std::string empty;
    return (k >= 0 && k < int(tokens_.size())) ? tokens_[size_t(k)] : empty;
  }
  int size() const { return int(tokens_.size()); }

  // `TokenCount`: the number of the last token of the line.
  int count = 1;

 private:
  std::vector<std::string> tokens_;
};

}  // namespace vx::expr
