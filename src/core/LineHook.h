#pragma once
#include <cstdint>
#include <string_view>

namespace vx::core {

struct Script;

// What the interpreter tells of each line it runs, just before the line's statement: the one
// place where the trace writes the line out, and where a debugger looks. A line the hook does
// not ask for (tells) runs in its fastest form, untold, once it is kept in the line cache; any
// other line is told, a kept compiled line too, from the cache.
class LineHook {
 public:
  virtual ~LineHook() = default;
  // The line at `position` of the script's copy, `text` as the copy holds it, runs now.
  virtual void lineRuns(const Script& script, uint32_t position, std::string_view text) = 0;
  // Whether the line at `position` of the script is to be told. Asked as the line is kept in
  // the cache, and for every kept line again after Interpreter::lineHookChanged.
  virtual bool tells(const Script&, uint32_t) const { return true; }
};

// --trace: "script N line L: TEXT" on standard error for each line.
class TraceToStandardError final : public LineHook {
 public:
  void lineRuns(const Script& script, uint32_t position, std::string_view text) override;
};

}  // namespace vx::core
