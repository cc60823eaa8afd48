/*
 * Turns the raw start of a BMP file into a checked layout in two steps. The first decodes the
 * little-endian header fields and refuses foreign, short or compressed files; the second tests
 * those fields against the file length and the screen depth, then derives row stride, palette size
 * and offsets. Each step yields either its value or one refusal reason, so later code can size its
 * buffers from the layout alone.
 */
#include "image/BmpFile.h"

namespace vx::image {

namespace {

// Does no bounds check: the caller must ensure that at + 1 lies inside the span.
uint16_t read16(std::span<const uint8_t> bytes, size_t at) {
  return uint16_t(bytes[at] | bytes[at + 1] << 8);
}

uint32_t read32(std::span<const uint8_t> bytes, size_t at) {
  // Each byte is widened before its shift, since a promoted int would overflow for a top byte of
  // 0x80 or more.
  return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
         uint32_t(bytes[at + 3]) << 24;
}

constexpr uint32_t kInfoHeaderSize = 40;
constexpr int32_t kLargestSide = 32767;

bool acceptedBits(uint16_t bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24; }

}  // namespace

std::string_view bmpRefusalText(BmpRefusal refusal) {
  switch (refusal) {
    case BmpRefusal::NoXmsDriver: return "no extended-memory driver";
    case BmpRefusal::CannotOpen: return "cannot open the file";
    case BmpRefusal::NotBmp: return "not a BMP file";
    case BmpRefusal::Compressed: return "compressed";
    case BmpRefusal::ShortInfoHeader: return "info header shorter than 40 bytes";
    case BmpRefusal::UnsupportedScreen: return "unsupported screen depth";
    case BmpRefusal::UnsupportedBitDepth: return "unsupported bit depth";
    case BmpRefusal::SizeOutOfRange: return "width or height out of range";
    case BmpRefusal::TopDown: return "rows stored top row first";
    case BmpRefusal::OnePixelWide: return "1 pixel wide on an 8-bit screen";
    case BmpRefusal::CutShort: return "file cut short";
    case BmpRefusal::NoExtendedMemory: return "not enough extended memory";
  }
  // Reached only by a value outside the enumeration.
  return "refused";
}

OrRefusal<BmpHeader> parseBmpHeader(std::span<const uint8_t> start) {
  // The signature is tested before the length, so a 10-byte text file is NotBmp while a 10-byte
  // file starting with BM is CutShort.
  if (start.size() < 2 || start[0] != 'B' || start[1] != 'M') return BmpRefusal::NotBmp;
  if (start.size() < BmpHeader::kSize) return BmpRefusal::CutShort;
  BmpHeader header;
  header.pixelOffset = read32(start, 10);
  header.infoSize = read32(start, 14);
  header.width = int32_t(read32(start, 18));
  header.height = int32_t(read32(start, 22));
  header.bits = read16(start, 28);
  header.compression = read32(start, 30);
  // The shorter info headers have no compression field: what lies there says nothing.
  if (header.infoSize < kInfoHeaderSize) return BmpRefusal::ShortInfoHeader;
  if (header.compression != 0) return BmpRefusal::Compressed;
  return header;
}

uint32_t RowStride(int32_t width, uint16_t bits) {
  // The product is taken in 64 bits so that a large width cannot wrap. Five pixels of 24 bits are
  // 120 bits, which round up to 4 words, or 16 bytes.
  uint64_t rowBits = uint64_t(uint32_t(width)) * bits;
  return uint32_t((rowBits + 31) / 32 * 4);
}

int paletteEntries(uint16_t bits) {
  switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

OrRefusal<BmpLayout> checkBmpLayout(const BmpHeader& header, uint64_t fileLength, int screenBits) {
  if (!acceptedBits(header.bits)) return BmpRefusal::UnsupportedBitDepth;
  // The range tests come before the casts to int16_t below, which would otherwise cut a large side
  // down to a wrong value.
  if (header.width <= 0 || header.width > kLargestSide) return BmpRefusal::SizeOutOfRange;
  if (header.height < 0) return BmpRefusal::TopDown;
  if (header.height == 0 || header.height > kLargestSide) return BmpRefusal::SizeOutOfRange;
  if (screenBits == 8 && header.width == 1) return BmpRefusal::OnePixelWide;

  BmpLayout layout;
  layout.width = int16_t(header.width);
  layout.height = int16_t(header.height);
  layout.bits = header.bits;
  layout.rowStride = RowStride(header.width, header.bits);
  layout.paletteEntries = paletteEntries(header.bits);
  layout.pixelOffset = header.pixelOffset;

  // Added in 64 bits because infoSize comes straight from the file and could wrap a 32-bit sum.
  uint64_t paletteOffset = uint64_t(BmpHeader::kFileHeaderSize) + header.infoSize;
  if (paletteOffset > fileLength) return BmpRefusal::CutShort;
  layout.paletteOffset = uint32_t(paletteOffset);
  // Rows are stored bottom first, so the top row lies furthest into the file and one byte of it is
  // enough. With 10 by 3 pixels of 24 bits and pixels at 54, it starts at 54 + 2 * 32 = 118: a
  // file of 119 bytes passes, one of 118 does not.
  if (layout.topRowOffset() >= fileLength) return BmpRefusal::CutShort;
  return layout;
}

}  // namespace vx::image
