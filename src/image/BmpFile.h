#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace vx::image {

// Why a picture is not shown.
enum class BmpRefusal : uint8_t {
  NoXmsDriver,          // "no extended-memory driver"
  CannotOpen,           // "cannot open the file"
  NotBmp,               // "not a BMP file"
  Compressed,           // "compressed"
  ShortInfoHeader,      // "info header shorter than 40 bytes"
  UnsupportedScreen,    // "unsupported screen depth"
  UnsupportedBitDepth,  // "unsupported bit depth"
  SizeOutOfRange,       // "width or height out of range"
  TopDown,              // "rows stored top row first"
  OnePixelWide,         // "1 pixel wide on an 8-bit screen"
  CutShort,             // "file cut short"
  NoExtendedMemory,     // "not enough extended memory"
};

// The reason as a short text ("compressed", "file cut short").
std::string_view bmpRefusalText(BmpRefusal refusal);

// A value of the reader, or why the picture is refused.
template <typename T>
class OrRefusal {
 public:
  OrRefusal(T value) : value_(std::move(value)) {}
  OrRefusal(BmpRefusal refusal) : refusal_(refusal) {}
  explicit operator bool() const { return value_.has_value(); }
  const T& operator*() const { return *value_; }
  const T* operator->() const { return &*value_; }
  // Meaningful only when there is no value.
  BmpRefusal refusal() const { return refusal_; }

 private:
  std::optional<T> value_;
  BmpRefusal refusal_ = BmpRefusal::NotBmp;
};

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

// The header from the first bytes of a file (54 of them, or all of a shorter file), when it
// has the BM signature, no compression and an info header of at least 40 bytes (the shorter
// OS/2 forms keep their fields elsewhere).
OrRefusal<BmpHeader> parseBmpHeader(std::span<const uint8_t> start);

// Bytes of one stored row: the row's bits rounded up to a multiple of 4 bytes.
uint32_t RowStride(int32_t width, uint16_t bits);
// Entries of the palette that precedes the pixels: 2, 16 or 256, whatever the header says
// about colours used; 0 for 24-bit pictures.
int paletteEntries(uint16_t bits);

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
  // Where the top row, the first one read, starts in the file.
  uint64_t topRowOffset() const { return uint64_t(pixelOffset) + uint64_t(rowStride) * uint64_t(height - 1); }
};

// Decides whether a picture can be shown on a screen of screenBits, before anything is
// allocated for it. Refused: other depths than 1, 4, 8 and 24; a width or height of 0 or
// above 32767; a negative height (rows stored top row first); an info header or rows that
// the file cannot hold (only the topmost row, read first, may be cut short); and, on an
// 8-bit screen, a picture 1 pixel wide, which has no pixel to count. A palette that the file
// cuts short is read as far as the file goes.
OrRefusal<BmpLayout> checkBmpLayout(const BmpHeader& header, uint64_t fileLength, int screenBits);

}  // namespace vx::image
