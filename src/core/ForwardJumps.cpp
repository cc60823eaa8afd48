#include "core/ForwardJumps.h"

namespace vx::core {

uint32_t blockEnd(const ScriptCopy& copy, uint32_t start, Block block, const ScanStep& step) {
  const BlockTexts texts = textsOf(block);
  int nesting = 0;
  uint32_t at = start;
  while (!copy.endsBefore(at)) {
    step();
    const std::string_view line = copy.lineAt(at, at);  // normalised, as every line of the copy
    if (startsWith(line, texts.closing)) {
      if (nesting == 0) return at;
      --nesting;
    }
    if (startsWith(line, texts.opening)) ++nesting;
  }
  return start;  // no closing line: as if nothing had been skipped
}

}  // namespace vx::core
