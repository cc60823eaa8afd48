#pragma once
#include <cstdint>
#include <string>

namespace vx::host {

// The character of a code page 437 byte as UTF-8 (the text screen's glyphs: control codes
// show as the symbols the screen draws for them; 0 and 255 as spaces).
std::string cp437ToUtf8(uint8_t code);

}  // namespace vx::host
