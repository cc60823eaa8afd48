#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/Keyboard.h"
#include "platform/Expected.h"

namespace vx::host {

// Keystrokes written with escapes: \r Enter, \e Esc, \t Tab, \\ a backslash, \xHH any code.
// Nothing when an escape is malformed.
std::optional<std::vector<machine::Keystroke>> parseKeys(std::string_view text);

// One event of an input replay file, applied just before scheduler pass `pass`.
struct ReplayEvent {
  enum class Kind { Key, Mouse, Screenshot, TextDump, Record };
  uint64_t pass = 0;
  Kind kind = Kind::Key;
  std::vector<machine::Keystroke> keys;
  int x = 0, y = 0, buttons = 0;
  std::string file;
  bool start = false;  // Record: starts (or else stops) a recording
};

// Parses a replay file: one event a line ("at N key TEXT", "at N mouse X Y BUTTONS",
// "at N screenshot FILE", "at N textdump FILE", "at N record start|stop"); "#" starts a comment. The events come back in
// pass order (events of one pass in file order). On a malformed line the error says which.
platform::Expected<std::vector<ReplayEvent>> parseReplay(std::string_view text);

}  // namespace vx::host
