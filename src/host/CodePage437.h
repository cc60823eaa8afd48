#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx::host {

// The character of a code page 437 byte as UTF-8 (the text screen's glyphs: control codes
// show as the symbols the screen draws for them; 0 and 255 as spaces).
std::string cp437ToUtf8(uint8_t code);
void appendCp437AsUtf8(std::string& out, uint8_t code);

// The code page 437 byte that shows a Unicode character, or nothing when none does. Control
// codes never come out: the symbols drawn for them are not typed.
std::optional<uint8_t> unicodeToCp437(char32_t character);

// The character of UTF-8 text that starts at `at`, which moves past it; a malformed sequence
// gives kMalformed and `at` moves on by one byte.
inline constexpr char32_t kMalformed = 0xFFFD;
char32_t nextUtf8Character(std::string_view text, size_t& at);

// Typed text (UTF-8) as code page 437 bytes; characters the code page lacks and malformed
// sequences are left out.
std::string utf8ToCp437(std::string_view text);

}  // namespace vx::host
