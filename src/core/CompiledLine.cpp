/*
 * Estimates memory by vector capacity, since reserved but unused space costs as well.
 */
#include "core/CompiledLine.h"

namespace vx::core {

size_t CompiledLine::footprint() const {
  return nodes.capacity() * sizeof(expr::Node) + values.capacity() * sizeof(expr::CompiledExpression);
}

// Its own size counts too, as case items are allocated separately.
size_t CaseItems::footprint() const {
  return sizeof(CaseItems) + nodes.capacity() * sizeof(expr::Node) + items.capacity() * sizeof(Item);
}

}  // namespace vx::core
