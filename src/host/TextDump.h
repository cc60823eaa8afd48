#pragma once
#include <string>

namespace vx::machine {
class TextScreen;
}

namespace vx::host {

// The 80 x 25 text screen as 25 lines of UTF-8, trailing blanks trimmed.
std::string textDump(const machine::TextScreen& screen);

}  // namespace vx::host
