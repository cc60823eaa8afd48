#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ScanStep.h"
#include "core/ScriptCopy.h"

namespace vx::core {

// The forward scans of the block statements. A scan reads the copy on from a position, line
// by line, each line with its spaces trimmed and its letters lower-cased; where it ends
// depends only on the copy and that position, and a copy never changes while its script
// runs, so the line cache keeps each scan's outcome (LineCache.h).

// What SkipBlock skips to: the text that closes the block and the text that opens a nested one.
enum class Block : uint8_t { EndIf, Loop, Next, EndSelect };
inline constexpr size_t kBlockKinds = 4;

struct BlockTexts {
  std::string_view closing;
  std::string_view opening;
};

constexpr BlockTexts textsOf(Block block) {
  switch (block) {
    case Block::EndIf: return {"end if", "if"};
    case Block::Loop: return {"loop", "do"};
    case Block::Next: return {"next", "for"};
    case Block::EndSelect: break;
  }
  return {"end select", "select"};
}

inline bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// SkipBlock's scan from `start`: the position just after the line that closes the block
// (nested blocks of the same kind counted on the way), or `start` itself when no line closes
// it, as if nothing had been skipped.
uint32_t blockEnd(const ScriptCopy& copy, uint32_t start, Block block, const ScanStep& step);

// The "select" scan from `start`: each line in turn; a nested "select" block is passed over
// with SkipBlock's scan; "end select" ends the scan; each "case" line is handed to
// onCase(position, text), which says whether it matched. Returns where the script goes on:
// after the case line that matched, after the "end select", or at the end of the copy.
template <typename OnCase>
uint32_t scanCases(const ScriptCopy& copy, uint32_t start, const ScanStep& step, OnCase&& onCase) {
  uint32_t at = start;
  while (!copy.endsBefore(at)) {
    step();
    uint32_t next = 0;
    const std::string_view text = copy.lineAt(at, next);  // normalised, as every line of the copy
    const uint32_t position = at;
    at = next;
    if (startsWith(text, "select")) {
      at = blockEnd(copy, at, Block::EndSelect, step);
      continue;
    }
    if (startsWith(text, "end select")) return at;
    if (startsWith(text, "case") && onCase(position, text)) return at;
  }
  return at;
}

}  // namespace vx::core
