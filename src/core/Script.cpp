/*
 * Turns a position in the copy into a line number by reading lines from the start.
 */
#include "core/Script.h"

namespace vx::core {

int ScriptCopy::lineNumberAt(uint32_t position) const {
  size_t offset = 0;
  int number = 1;
  while (offset < text_.size() && offset + 1 < position) {
    platform::nextLine(text_, offset);
    if (offset + 1 <= position) ++number;
  }
  return number;
}

}  // namespace vx::core
