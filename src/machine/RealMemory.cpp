/*
 * Serves the megabyte from one RAM block, except where a mapped window supplies the bytes. The
 * single-byte accesses decide between the two, and the wider ones are built from them; span gives
 * direct host pointers when a whole range lies on one side.
 */
#include "machine/RealMemory.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace vx::machine {

// calloc takes zeroed pages straight from the system: the pages no one touches cost nothing,
// where clearing the whole megabyte cost a quarter of a millisecond at every start.
RealMemory::RealMemory() : ram_(static_cast<uint8_t*>(std::calloc(kSize, 1))) {
  if (!ram_) throw std::bad_alloc();
}

void RealMemory::FreeDeleter::operator()(uint8_t* p) const { std::free(p); }

uint8_t* RealMemory::windowByte(uint32_t linear) const {
  if (window_ == nullptr || linear < kWindowBase || linear >= kWindowEnd) return nullptr;
  uint32_t offset = linear - kWindowBase;
  // A window smaller than 64 KB leaves the rest of the range to the RAM beneath.
  if (offset >= window_->windowSize()) return nullptr;
  uint8_t* bytes = window_->windowBytes();
  return bytes == nullptr ? nullptr : bytes + offset;
}

uint8_t RealMemory::read8(uint32_t linear) const {
  // Addresses wrap at 1 MiB: 100000h reads byte 0.
  linear &= kSize - 1;
  if (uint8_t* w = windowByte(linear)) return *w;
  return ram_[linear];
}

void RealMemory::write8(uint32_t linear, uint8_t value) {
  linear &= kSize - 1;
  countVideoWrite(linear, 1);
  if (uint8_t* w = windowByte(linear)) {
    *w = value;
    return;
  }
  ram_[linear] = value;
}

// Going byte by byte lets a word at FFFFFh take its high byte from address 0, and lets a word
// straddle the window's edge.
uint16_t RealMemory::read16(uint32_t l) const { return uint16_t(read8(l) | (read8(l + 1) << 8)); }

void RealMemory::write16(uint32_t l, uint16_t v) {
  write8(l, uint8_t(v));
  write8(l + 1, uint8_t(v >> 8));
}

uint32_t RealMemory::read32(uint32_t l) const { return read16(l) | (uint32_t(read16(l + 2)) << 16); }

void RealMemory::write32(uint32_t l, uint32_t v) {
  write16(l, uint16_t(v));
  write16(l + 2, uint16_t(v >> 16));
}

uint8_t* RealMemory::bytesAt(uint32_t linear, size_t count) const {
  linear &= kSize - 1;
  // Without this, a count of 0 would put the last byte before the first.
  if (count == 0) return ram_.get() + linear;
  uint32_t last = linear + uint32_t(count) - 1;
  if (last >= kSize) return nullptr;
  bool startsInWindow = linear >= kWindowBase && linear < kWindowEnd;
  bool endsInWindow = last >= kWindowBase && last < kWindowEnd;
  // The third test catches a range that begins below the window and ends above it, with neither
  // end inside.
  if (window_ != nullptr && (startsInWindow || endsInWindow || (linear < kWindowBase && last >= kWindowEnd))) {
    if (!(startsInWindow && endsInWindow)) return nullptr;
    uint8_t* first = windowByte(linear);
    uint8_t* end = windowByte(last);
    // The window's bytes are contiguous, so checking both ends covers the range.
    return (first != nullptr && end != nullptr) ? first : nullptr;
  }
  return ram_.get() + linear;
}

void RealMemory::copyIn(uint32_t linear, const void* source, size_t count) {
  if (uint8_t* direct = span(linear, count)) {
    std::memcpy(direct, source, count);
    return;
  }
  const uint8_t* s = static_cast<const uint8_t*>(source);
  for (size_t i = 0; i < count; ++i) write8(uint32_t(linear + i), s[i]);
}

void RealMemory::copyOut(uint32_t linear, void* destination, size_t count) const {
  uint8_t* d = static_cast<uint8_t*>(destination);
  for (size_t i = 0; i < count; ++i) d[i] = read8(uint32_t(linear + i));
}

}  // namespace vx::machine
