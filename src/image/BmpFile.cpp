#include "image/BmpFile.h"

#include <algorithm>
#include <cstring>

namespace vx::image {

namespace {

uint16_t read16(std::span<const uint8_t> bytes, size_t at) {
  return uint16_t(bytes[at] | bytes[at + 1] << 8);
}

uint32_t read32(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
         uint32_t(bytes[at + 3]) << 24;
}

constexpr uint32_t kInfoHeaderSize = 40;
constexpr int32_t kLargestSide = 32767;

bool acceptedBits(uint16_t bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24; }

}  // namespace

std::optional<BmpHeader> ParseBmpHeader(std::span<const uint8_t> file) {
  if (file.size() < BmpHeader::kSize || file[0] != 'B' || file[1] != 'M') return std::nullopt;
  BmpHeader header;
  header.pixelOffset = read32(file, 10);
  header.infoSize = read32(file, 14);
  header.width = int32_t(read32(file, 18));
  header.height = int32_t(read32(file, 22));
  header.bits = read16(file, 28);
  header.compression = read32(file, 30);
  if (header.compression != 0 || header.infoSize < kInfoHeaderSize) return std::nullopt;
  return header;
}

uint32_t RowStride(int32_t width, uint16_t bits) {
  uint64_t rowBits = uint64_t(uint32_t(width)) * bits;
  return uint32_t((rowBits + 31) / 32 * 4);
}

int PaletteEntries(uint16_t bits) {
  switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

std::optional<BmpLayout> CheckBmpLayout(const BmpHeader& header, size_t fileLength, int screenBits) {
  if (!acceptedBits(header.bits)) return std::nullopt;
  if (header.width <= 0 || header.width > kLargestSide) return std::nullopt;
  if (header.height <= 0 || header.height > kLargestSide) return std::nullopt;
  if (screenBits == 8 && header.width == 1) return std::nullopt;

  BmpLayout layout;
  layout.width = int16_t(header.width);
  layout.height = int16_t(header.height);
  layout.bits = header.bits;
  layout.rowStride = RowStride(header.width, header.bits);
  layout.paletteEntries = PaletteEntries(header.bits);
  layout.pixelOffset = header.pixelOffset;

  uint64_t paletteOffset = uint64_t(BmpHeader::kFileHeaderSize) + header.infoSize;
  if (paletteOffset + 4u * uint64_t(layout.paletteEntries) > fileLength) return std::nullopt;
  layout.paletteOffset = uint32_t(paletteOffset);

  uint64_t topRow = uint64_t(header.pixelOffset) + uint64_t(layout.rowStride) * uint64_t(header.height - 1);
  if (topRow >= fileLength) return std::nullopt;
  return layout;
}

size_t ReadFileBytes(std::span<const uint8_t> file, uint64_t offset, uint8_t* destination, size_t count) {
  if (offset >= file.size()) return 0;
  size_t n = std::min<uint64_t>(count, file.size() - offset);
  if (n == 0) return 0;
  std::memcpy(destination, file.data() + offset, n);
  return n;
}

}  // namespace vx::image
