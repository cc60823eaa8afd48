#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// The extended memory move structure of the XMS standard (function 0Bh), as the caller fills
// it in real memory and the driver reads it: 16 bytes, little-endian fields at the offsets the
// standard gives. The standard's own field names are kept. Handle 0 is conventional memory:
// its offset is then a real-mode segment:offset pair, (segment << 16) | offset.
namespace vx::machine::xms {

using MoveBlock = std::array<uint8_t, 16>;

inline constexpr size_t kLength = 0;         // 32 bit: the bytes to move
inline constexpr size_t kSourceHandle = 4;   // 16 bit
inline constexpr size_t kSourceOffset = 6;   // 32 bit
inline constexpr size_t kDestHandle = 10;    // 16 bit
inline constexpr size_t kDestOffset = 12;    // 32 bit

// The fields by name.
struct Move {
  uint32_t length = 0;
  uint16_t sourceHandle = 0;
  uint32_t sourceOffset = 0;
  uint16_t destHandle = 0;
  uint32_t destOffset = 0;
};

namespace detail {
inline uint32_t read(const MoveBlock& block, size_t at, size_t bytes) {
  uint32_t value = 0;
  for (size_t b = 0; b < bytes; ++b) value |= uint32_t(block[at + b]) << (8 * b);
  return value;
}
inline void write(MoveBlock& block, size_t at, size_t bytes, uint32_t value) {
  for (size_t b = 0; b < bytes; ++b) block[at + b] = uint8_t(value >> (8 * b));
}
}  // namespace detail

inline MoveBlock toBlock(const Move& move) {
  MoveBlock block{};
  detail::write(block, kLength, 4, move.length);
  detail::write(block, kSourceHandle, 2, move.sourceHandle);
  detail::write(block, kSourceOffset, 4, move.sourceOffset);
  detail::write(block, kDestHandle, 2, move.destHandle);
  detail::write(block, kDestOffset, 4, move.destOffset);
  return block;
}

inline Move fromBlock(const MoveBlock& block) {
  return {detail::read(block, kLength, 4), uint16_t(detail::read(block, kSourceHandle, 2)),
          detail::read(block, kSourceOffset, 4), uint16_t(detail::read(block, kDestHandle, 2)),
          detail::read(block, kDestOffset, 4)};
}

}  // namespace vx::machine::xms
