#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vx::image {

// What `ReadBmpInfo` reports of a picture.
struct BmpInfoRecord {
  int16_t width = 0;
  int16_t height = 0;
  uint16_t bits = 0;
  uint32_t size = 0;  // the file's length in bytes
};

// The fields of the file header and info header that the reader uses (the first 54 bytes).
struct BmpHeader {
  static constexpr size_t kSize = 54;
  static constexpr uint32_t kFileHeaderSize = 14;
  uint32_t pixelOffset = 0;
  uint32_t infoSize = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bits = 0;
  uint32_t compression = 0;
};

// The header of a file, when it has the BM signature, no compression and an info header of
// at least 40 bytes (the shorter OS/2 forms keep their fields elsewhere).
std::optional<BmpHeader> ParseBmpHeader(std::span<const uint8_t> file);

// Bytes of one stored row: the row's bits rounded up to a multiple of 4 bytes.
uint32_t RowStride(int32_t width, uint16_t bits);
// Entries of the palette that precedes the pixels: 2, 16 or 256, whatever the header says
// about colours used; 0 for 24-bit pictures.
int PaletteEntries(uint16_t bits);

// An accepted picture, everything in it checked against the file it came from.
struct BmpLayout {
  int16_t width = 0;
  int16_t height = 0;
  uint16_t bits = 0;
  uint32_t rowStride = 0;
  int paletteEntries = 0;
  uint32_t paletteOffset = 0;  // directly after the info header
  uint32_t pixelOffset = 0;
  // Bytes of the picture's rows as kept in the store: every row but the bottom one.
  uint32_t storeBytes() const { return rowStride * uint32_t(height - 1); }
};

// Decides whether a picture can be shown on a screen of screenBits, before anything is
// allocated for it. Refused: other depths than 1, 4, 8 and 24; a width or height of 0 or
// above 32767; a negative height (rows stored top row first); a palette that does not lie
// in the file; rows that the file cannot hold (only the topmost row, read first, may be cut
// short); and, on an 8-bit screen, a picture 1 pixel wide, which has no pixel to count.
std::optional<BmpLayout> CheckBmpLayout(const BmpHeader& header, size_t fileLength, int screenBits);

// Copies count bytes of the file from offset into destination, as far as the file reaches;
// bytes beyond its end are left as they were. Returns the number of bytes copied.
size_t ReadFileBytes(std::span<const uint8_t> file, uint64_t offset, uint8_t* destination, size_t count);

}  // namespace vx::image
