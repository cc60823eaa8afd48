#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// The information blocks of the VESA BIOS Extension 2.0, as the adapter fills them and the
// drawing code reads them: 256 bytes each, little-endian fields at the offsets the standard
// gives. The standard's own field names are kept.
namespace vx::machine::vesa {

using InfoBlock = std::array<uint8_t, 256>;

// Function 4F00h: the controller information block.
namespace controller {
inline constexpr size_t kVbeSignature = 0;        // 4 bytes: "VESA" (the caller may preset "VBE2")
inline constexpr size_t kVbeVersion = 4;          // 16 bit, BCD: 0200h
inline constexpr size_t kOemStringPtr = 6;        // far pointer
inline constexpr size_t kCapabilities = 10;       // 32 bit
inline constexpr size_t kVideoModePtr = 14;       // far pointer to the mode list, ended by FFFFh
inline constexpr size_t kTotalMemory = 18;        // 16 bit, in 64 KB units
inline constexpr size_t kOemSoftwareRev = 20;     // 16 bit
inline constexpr size_t kOemVendorNamePtr = 22;   // far pointer
inline constexpr size_t kOemProductNamePtr = 26;  // far pointer
inline constexpr size_t kOemProductRevPtr = 30;   // far pointer
}  // namespace controller

// Function 4F01h: the mode information block.
namespace mode_info {
inline constexpr size_t kModeAttributes = 0;     // 16 bit
inline constexpr size_t kWinAAttributes = 2;     // 8 bit
inline constexpr size_t kWinBAttributes = 3;     // 8 bit
inline constexpr size_t kWinGranularity = 4;     // 16 bit, KB
inline constexpr size_t kWinSize = 6;            // 16 bit, KB
inline constexpr size_t kWinASegment = 8;        // 16 bit
inline constexpr size_t kWinBSegment = 10;       // 16 bit
inline constexpr size_t kWinFuncPtr = 12;        // far pointer
inline constexpr size_t kBytesPerScanLine = 16;  // 16 bit
inline constexpr size_t kXResolution = 18;       // 16 bit; 0 means that the mode does not exist
inline constexpr size_t kYResolution = 20;       // 16 bit
inline constexpr size_t kXCharSize = 22;         // 8 bit
inline constexpr size_t kYCharSize = 23;         // 8 bit
inline constexpr size_t kNumberOfPlanes = 24;    // 8 bit
inline constexpr size_t kBitsPerPixel = 25;      // 8 bit
inline constexpr size_t kNumberOfBanks = 26;     // 8 bit
inline constexpr size_t kMemoryModel = 27;       // 8 bit: 3 planar, 4 packed pixel, 6 direct colour
inline constexpr size_t kBankSize = 28;          // 8 bit, KB
inline constexpr size_t kNumberOfImagePages = 29;  // 8 bit: pages beyond the first
inline constexpr size_t kReserved = 30;            // 8 bit, 1
inline constexpr size_t kRedMaskSize = 31;         // 8 bit each: the direct-colour layout
inline constexpr size_t kRedFieldPosition = 32;
inline constexpr size_t kGreenMaskSize = 33;
inline constexpr size_t kGreenFieldPosition = 34;
inline constexpr size_t kBlueMaskSize = 35;
inline constexpr size_t kBlueFieldPosition = 36;
inline constexpr size_t kRsvdMaskSize = 37;
inline constexpr size_t kRsvdFieldPosition = 38;
}  // namespace mode_info

inline uint16_t read16(const InfoBlock& block, size_t at) {
  return uint16_t(block[at] | block[at + 1] << 8);
}
inline void write16(InfoBlock& block, size_t at, uint16_t value) {
  block[at] = uint8_t(value);
  block[at + 1] = uint8_t(value >> 8);
}
inline void write32(InfoBlock& block, size_t at, uint32_t value) {
  write16(block, at, uint16_t(value));
  write16(block, at + 2, uint16_t(value >> 16));
}
// A real-mode far pointer: offset, then segment.
inline void writeFarPointer(InfoBlock& block, size_t at, uint16_t segment, uint16_t offset) {
  write16(block, at, offset);
  write16(block, at + 2, segment);
}

}  // namespace vx::machine::vesa
