#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace vx::machine {

// The adapter's three character sets in code page 437 order, one byte per glyph line with
// bit 7 the leftmost pixel. They are read from the system's console fonts at start:
//   8x16: console-data's default8x16.psf.gz, already in code page 437 order (or a PSF file
//         given instead, also in that order);
//   8x14, 8x8: console-setup-linux's Uni2-VGA14 and Uni2-VGA8, placed through their Unicode
//         tables (a character they lack stays blank).
struct RomFonts {
  std::array<uint8_t, 256 * 8> glyphs8{};
  std::array<uint8_t, 256 * 14> glyphs14{};
  std::array<uint8_t, 256 * 16> glyphs16{};
};

inline constexpr const char* kConsoleFontDir = "/usr/share/consolefonts";

// Throws std::runtime_error naming the package to install when a font is missing or unusable.
// An empty path means the standard 8x16 font.
RomFonts loadRomFonts(const std::string& font16Path = {});

// The Unicode code point of each character of code page 437.
const std::array<char16_t, 256>& codePage437();

}  // namespace vx::machine
