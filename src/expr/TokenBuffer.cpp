#include "expr/TokenBuffer.h"

#include <cstring>

namespace vx::expr {

void TokenBuffer::readBeyondLine(int k) const {
  if (warnings != nullptr) warnings->readBeyondLine(get(1), k, count());
}

// The texts go into one new block (the ones copied before among them), so that what the buffer
// keeps is at most the text of its elements, however often it is materialized.
void TokenBuffer::materialize() {
  settle();
  size_t length = 0;
  for (size_t k = 0; k < source_.size(); ++k)
    if (!ownsText(k)) length += source_[k].size();
  auto texts = std::make_unique_for_overwrite<char[]>(length);
  size_t at = 0;
  for (size_t k = 0; k < source_.size(); ++k) {
    if (ownsText(k)) continue;
    const size_t n = source_[k].size();
    if (n > 0) std::memcpy(texts.get() + at, source_[k].data(), n);
    source_[k] = std::string_view(texts.get() + at, n);
    at += n;
  }
  materialized_ = std::move(texts);
}

}  // namespace vx::expr
