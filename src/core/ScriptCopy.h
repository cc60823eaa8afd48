#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/FileService.h"

namespace vx::core {

// The normalised copy of a script as the script runs it: its text, read one line at a time
// from a position that is the script's program counter. Positions are 1-based byte offsets;
// jumps set the position.
class ScriptCopy {
 public:
  ScriptCopy() = default;
  explicit ScriptCopy(std::string text) : text_(std::move(text)) {}

  bool atEnd() const { return position_ > text_.size(); }
  // The next line without its end (a carriage return, a line feed after it passed over);
  // valid until the copy changes.
  std::string_view readLine() {
    size_t offset = position_ - 1;
    std::string_view line = platform::nextLine(text_, offset);
    position_ = uint32_t(offset + 1);
    return line;
  }
  // The line that starts at `position`, read without moving; `next` becomes the position of
  // the line after it.
  std::string_view lineAt(uint32_t position, uint32_t& next) const {
    size_t offset = position == 0 ? 0 : position - 1;
    if (offset > text_.size()) offset = text_.size();
    std::string_view line = platform::nextLine(text_, offset);
    next = uint32_t(offset + 1);
    return line;
  }
  bool endsBefore(uint32_t position) const { return position > text_.size(); }
  uint32_t position() const { return position_; }
  void setPosition(uint32_t position) {
    const size_t p = position == 0 ? 0 : position - 1;
    position_ = uint32_t((p > text_.size() ? text_.size() : p) + 1);
  }
  // A position this copy gave (a line's start, or the position after its last line).
  void moveTo(uint32_t position) { position_ = position; }
  size_t size() const { return text_.size(); }
  // The number of the line (from 1) that holds the character at `position`.
  int lineNumberAt(uint32_t position) const;

 private:
  std::string text_;
  uint32_t position_ = 1;  // 1-based: the offset of the next character read, plus 1
};

}  // namespace vx::core
