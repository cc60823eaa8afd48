/*
 * Converts between code page 437 bytes, Unicode characters and UTF-8, with one table serving both
 * directions. Typed text is decoded a character at a time and each one looked up. The trip is not
 * symmetric: control codes become symbols that do not convert back.
 */
#include "host/CodePage437.h"

#include "machine/RomFonts.h"

namespace vx::host {

std::string cp437ToUtf8(uint8_t code) {
  std::string s;
  appendCp437AsUtf8(s, code);
  return s;
}

void appendCp437AsUtf8(std::string& s, uint8_t code) {
  // NUL and the no-break space at 255 show as blanks, as the screen draws them.
  char32_t u = (code == 0 || code == 0xFF) ? U' ' : char32_t(machine::codePage437()[code]);
  if (u < 0x80) {
    s += char(u);
  } else if (u < 0x800) {
    // U+00E9 becomes C3 A9: the top five bits go in the lead byte, the low six in the next.
    s += char(0xC0 | (u >> 6));
    s += char(0x80 | (u & 0x3F));
  } else {
    s += char(0xE0 | (u >> 12));
    s += char(0x80 | ((u >> 6) & 0x3F));
    s += char(0x80 | (u & 0x3F));
  }
}

std::optional<uint8_t> unicodeToCp437(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return uint8_t(character);
  // Stops before 0xFF, which stands for the no-break space and is matched below.
  for (int code = 0x80; code < 0xFF; ++code)
    if (machine::codePage437()[size_t(code)] == character) return uint8_t(code);
  if (character == 0x2302) return 0x7F;
  if (character == 0x00A0) return 0xFF;  // the no-break space
  return std::nullopt;
}

// `at` must be less than the text's size, since the lead byte is read unchecked.
char32_t nextUtf8Character(std::string_view text, size_t& at) {
  const uint8_t lead = uint8_t(text[at]);
  const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || at + size_t(length) > text.size()) {
    ++at;
    return kMalformed;
  }
  // The shift drops the length bits of the lead: 0x1F remains for two bytes, 0x0F for three, 0x07
  // for four.
  char32_t c = length == 1 ? lead : char32_t(lead & (0x7F >> length));
  for (int k = 1; k < length; ++k) {
    const uint8_t next = uint8_t(text[at + size_t(k)]);
    if ((next & 0xC0) != 0x80) {
      // Skips the lead alone, so a good character right after a broken sequence is still read.
      ++at;
      return kMalformed;
    }
    c = c << 6 | (next & 0x3F);
  }
  at += size_t(length);
  return c;
}

std::string utf8ToCp437(std::string_view text) {
  std::string out;
  // Each call advances `i` by at least one byte, so malformed text cannot stall the loop.
  for (size_t i = 0; i < text.size();)
    if (auto code = unicodeToCp437(nextUtf8Character(text, i))) out += char(*code);
  return out;
}

}  // namespace vx::host
