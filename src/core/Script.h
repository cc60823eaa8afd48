#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/LineCache.h"
#include "core/ScriptEntry.h"
#include "platform/FileService.h"

namespace vx::core {

// The normalised copy of a script as the script runs it: its text, read one line at a time
// from a position that is the script's program counter. Positions are 1-based byte offsets;
// jumps set the position.
class ScriptCopy {
 public:
  ScriptCopy() = default;
  explicit ScriptCopy(std::string text) : text_(std::move(text)) {}

  bool atEnd() const { return offset_ >= text_.size(); }
  // The next line without its end (a carriage return, a line feed after it passed over);
  // valid until the copy changes.
  std::string_view readLine() { return platform::nextLine(text_, offset_); }
  uint32_t position() const { return uint32_t(offset_ + 1); }
  void setPosition(uint32_t position) {
    const size_t p = position == 0 ? 0 : position - 1;
    offset_ = p > text_.size() ? text_.size() : p;
  }
  size_t size() const { return text_.size(); }
  // The number of the line (from 1) that holds the character at `position`.
  int lineNumberAt(uint32_t position) const;

 private:
  std::string text_;
  size_t offset_ = 0;
};

// Everything of one script: its number, its entry of the script table, the file it was
// loaded from, its copy with the position in it, and the lines of the copy already tokenized.
// The record stays, ended, until its number is given to another script.
struct Script {
  explicit Script(int16_t scriptNumber = 0) : number(scriptNumber) {}

  bool running() const { return entry.status == -1; }

  int16_t number;
  ScriptEntry entry;
  std::string name;      // the script file as loaded ("DEMO.SCR")
  ScriptCopy copy;
  LineCache cache;
};

}  // namespace vx::core
