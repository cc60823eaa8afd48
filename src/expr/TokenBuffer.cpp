#include "expr/TokenBuffer.h"

namespace vx::expr {

void TokenBuffer::readBeyondLine(int k) const {
  if (warnings != nullptr) warnings->readBeyondLine(get(1), k, count());
}

}  // namespace vx::expr
