#include "machine/RomFonts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vx::machine {

namespace {

// A parsed font. Glyph n starts at n * bytesPerGlyph in glyphs, and the table must be sorted
// before glyphOf is used. The parsers enter only glyph numbers below glyphCount, so a look-up
// stays inside the data.
struct PsfFont {
  uint32_t glyphCount = 0;
  uint32_t height = 0;
  uint32_t width = 8;
  uint32_t bytesPerGlyph = 0;
  std::vector<uint8_t> glyphs;
  // The Unicode table, when the font has one: (character, glyph) in the table's order.
  std::vector<std::pair<char32_t, uint32_t>> unicode;

  // The first glyph the table gives the character, or nullptr.
  const uint8_t* glyphOf(char32_t c) const;
};

// Sorts the table by character, keeping the table's order among the glyphs of one character,
// so that a look-up finds the first as the table lists them.
void sortUnicode(PsfFont& font) {
  std::stable_sort(font.unicode.begin(), font.unicode.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

const uint8_t* PsfFont::glyphOf(char32_t c) const {
  auto it = std::lower_bound(unicode.begin(), unicode.end(), c,
                             [](const auto& entry, char32_t wanted) { return entry.first < wanted; });
  // lower_bound gives the first entry not below the character, which may belong to a later one, so
  // equality is checked too.
  if (it == unicode.end() || it->first != c) return nullptr;
  return glyphs.data() + size_t(it->second) * bytesPerGlyph;
}

// Reads a file whole, unpacking it when it is gzip-compressed (zlib reads plain files as is).
// Only a regular file is read, and the open never waits (on a pipe without a writer, a device).
// Returns why it cannot be read, or nothing.
std::optional<std::string> readMaybeCompressed(const std::string& path, std::vector<uint8_t>& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return "not a regular file";
  }
  gzFile file = gzdopen(fd, "rb");
  if (file == nullptr) {
    ::close(fd);
    return "it cannot be read";
  }
  uint8_t buffer[16384];
  int n;
  while ((n = gzread(file, buffer, sizeof buffer)) > 0) {
    out.insert(out.end(), buffer, buffer + n);
    if (out.size() > (16u << 20)) break;  // no console font is that big
  }
  const bool ok = n >= 0;
  gzclose(file);
  if (!ok) return "it cannot be read";
  return std::nullopt;
}

// The caller must make sure that four bytes exist at this position.
uint32_t le32(const std::vector<uint8_t>& d, size_t at) {
  return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}

// Decodes one UTF-8 sequence of a PSF2 Unicode table; 0xFFFFFFFF on a malformed byte.
char32_t decodeUtf8(const std::vector<uint8_t>& d, size_t& at) {
  // At least one byte is consumed even when it is malformed, so the caller's loop moves on.
  uint8_t b = d[at++];
  int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0) return 0xFFFFFFFF;
  // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 further bytes. For E2 96
  // BA it keeps 2, and the loop makes 96h and then 25BAh.
  char32_t c = extra == 0 ? b : b & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    if (at >= d.size() || (d[at] & 0xC0) != 0x80) return 0xFFFFFFFF;
    c = (c << 6) | (d[at++] & 0x3F);
  }
  return c;
}

// Needs the four header bytes, which readPsf has checked. Glyphs are 8 pixels wide, so the height
// is also the number of bytes per glyph: 256 glyphs of 16 lines need 4 + 4096 bytes.
bool parsePsf1(const std::vector<uint8_t>& d, PsfFont& font) {
  uint8_t mode = d[2];
  font.height = font.bytesPerGlyph = d[3];
  font.glyphCount = (mode & 0x01) ? 512 : 256;
  size_t start = 4, size = size_t(font.glyphCount) * font.bytesPerGlyph;
  if (font.height == 0 || d.size() < start + size) return false;
  font.glyphs.assign(d.begin() + long(start), d.begin() + long(start + size));
  if (mode & 0x02) {  // Unicode table: 16-bit values per glyph, FFFFh ends a glyph's list
    size_t at = start + size;
    // The position runs on from glyph to glyph. A table that is cut short ends the loop and keeps
    // the entries read so far.
    for (uint32_t glyph = 0; glyph < font.glyphCount && at + 1 < d.size(); ++glyph) {
      bool sequence = false;
      for (; at + 1 < d.size(); at += 2) {
        uint16_t v = uint16_t(d[at] | d[at + 1] << 8);
        if (v == 0xFFFF) {
          at += 2;
          break;
        }
        // The flag is set before the test below, so the marker itself is not entered, nor is
        // anything after it up to FFFFh.
        if (v == 0xFFFE) sequence = true;  // combining sequences follow; not single characters
        if (!sequence) font.unicode.emplace_back(v, glyph);
      }
    }
  }
  return true;
}

bool parsePsf2(const std::vector<uint8_t>& d, PsfFont& font) {
  if (d.size() < 32) return false;
  uint32_t headerSize = le32(d, 8), flags = le32(d, 12);
  font.glyphCount = le32(d, 16);
  font.bytesPerGlyph = le32(d, 20);
  font.height = le32(d, 24);
  font.width = le32(d, 28);
  // With a width of 8, one byte makes a line, so any other ratio of bytes to height is refused.
  if (font.width != 8 || font.height == 0 || font.bytesPerGlyph != font.height || font.glyphCount > 65536)
    return false;
  size_t size = size_t(font.glyphCount) * font.bytesPerGlyph;
  // The first test keeps the subtraction from wrapping below zero. The glyphs start where the
  // header says it ends, so a header longer than 32 bytes works.
  if (headerSize > d.size() || d.size() - headerSize < size) return false;
  font.glyphs.assign(d.begin() + long(headerSize), d.begin() + long(headerSize + size));
  if (flags & 0x01) {  // Unicode table: UTF-8 per glyph, FFh ends a glyph's list, FEh a sequence
    size_t at = headerSize + size;
    for (uint32_t glyph = 0; glyph < font.glyphCount && at < d.size(); ++glyph) {
      bool sequence = false;
      while (at < d.size()) {
        // FFh and FEh never occur in UTF-8, so they can be tested before decoding.
        if (d[at] == 0xFF) {
          ++at;
          break;
        }
        if (d[at] == 0xFE) {
          sequence = true;
          ++at;
          continue;
        }
        char32_t c = decodeUtf8(d, at);
        // A malformed character is skipped without rejecting the font.
        if (!sequence && c != 0xFFFFFFFF) font.unicode.emplace_back(c, glyph);
      }
    }
  }
  return true;
}

// `package` names the Debian package of a system font; a font the user gave has none.
PsfFont readPsf(const std::string& path, const char* package) {
  std::vector<uint8_t> data;
  if (std::optional<std::string> why = readMaybeCompressed(path, data)) {
    if (package == nullptr) throw std::runtime_error("Cannot read the font " + path + ": " + *why);
    throw std::runtime_error("Cannot read the console font " + path + " (install the Debian package " + package + ")");
  }
  PsfFont font;
  bool ok = false;
  if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04) ok = parsePsf1(data, font);
  else if (data.size() >= 4 && data[0] == 0x72 && data[1] == 0xB5 && data[2] == 0x4A && data[3] == 0x86)
    ok = parsePsf2(data, font);
  if (!ok) throw std::runtime_error("The console font " + path + " is not a usable 8-pixel-wide PSF font");
  sortUnicode(font);
  return font;
}

template <size_t N>
void placeInOrder(const PsfFont& font, uint32_t height, std::array<uint8_t, N>& out, const std::string& path) {
  // These checks also protect the copy: the array holds 256 * height bytes, and the font has at
  // least as many. Of a font with 512 glyphs, the first 256 are used.
  if (font.height != height || font.glyphCount < 256)
    throw std::runtime_error("The console font " + path + " does not hold 256 glyphs of 8x" + std::to_string(height));
  std::memcpy(out.data(), font.glyphs.data(), out.size());
}

template <size_t N>
void placeByUnicode(const PsfFont& font, uint32_t height, std::array<uint8_t, N>& out, const std::string& path) {
  if (font.height != height) throw std::runtime_error("The console font " + path + " is not 8x" + std::to_string(height));
  // The pointers of 10h and 11h under the names these fonts give them.
  constexpr std::pair<char32_t, char32_t> kAlternates[] = {{0x25BA, 0x25B6}, {0x25C4, 0x25C0}};
  const auto& cp437 = codePage437();
  // Code 0 has no character of its own (U+0000) and is left out.
  for (int code = 1; code < 256; ++code) {
    const uint8_t* glyph = font.glyphOf(cp437[code]);
    // The alternate is tried only when the font lacks the usual name: code 10h asks for U+25BA,
    // then U+25B6.
    for (const auto& [name, alternate] : kAlternates)
      if (glyph == nullptr && cp437[code] == name) glyph = font.glyphOf(alternate);
    // A character that is not found leaves its bytes untouched, so the array must come in zeroed,
    // as RomFonts makes it. With 14 lines, code 41h goes to offset 65 * 14 = 910.
    if (glyph != nullptr) std::memcpy(out.data() + size_t(code) * height, glyph, height);
  }
}

}  // namespace

RomFonts loadRomFonts(const std::string& font16Path) {
  RomFonts fonts;
  const std::string dir = kConsoleFontDir;
  std::string path16 = font16Path.empty() ? dir + "/default8x16.psf.gz" : font16Path;
  placeInOrder(readPsf(path16, font16Path.empty() ? "console-data" : nullptr), 16, fonts.glyphs16, path16);
  std::string path14 = dir + "/Uni2-VGA14.psf.gz", path8 = dir + "/Uni2-VGA8.psf.gz";
  placeByUnicode(readPsf(path14, "console-setup-linux"), 14, fonts.glyphs14, path14);
  placeByUnicode(readPsf(path8, "console-setup-linux"), 8, fonts.glyphs8, path8);
  return fonts;
}

const std::array<char16_t, 256>& codePage437() {
  // Built at compile time and static, so the returned reference stays valid.
  static constexpr std::array<char16_t, 256> kTable = [] {
    std::array<char16_t, 256> t{};
    constexpr char16_t kLow[32] = {0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                   0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                   0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                   0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
    constexpr char16_t kHigh[128] = {
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
        0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
        0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
        0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
        0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
        0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
        0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
        0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
        0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
        0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
        0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
    // Codes below 20h and 7Fh get the symbols the screen shows for them, not control characters.
    // 20h to 7Eh equal ASCII, and the upper half comes from kHigh: DBh is entry 91, the full block
    // U+2588.
    for (int i = 0; i < 32; ++i) t[i] = kLow[i];
    for (int i = 32; i < 127; ++i) t[i] = char16_t(i);
    t[127] = 0x2302;
    for (int i = 0; i < 128; ++i) t[128 + i] = kHigh[i];
    return t;
  }();
  return kTable;
}

}  // namespace vx::machine
