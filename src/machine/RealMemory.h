#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace vx::machine {

// A device whose memory appears in a part of the real-mode address space (the adapter's
// 64 KB window at A000:0000). It hands out the host bytes currently mapped there.
class MappedWindow {
 public:
  virtual ~MappedWindow() = default;
  // The 64 KB (or less, see windowSize) of device memory that the window shows now.
  virtual uint8_t* windowBytes() = 0;
  virtual uint32_t windowSize() const { return 0x10000; }
};

// The first megabyte of the emulated PC, addressed segment:offset.
class RealMemory {
 public:
  static constexpr uint32_t kSize = 1u << 20;
  static constexpr uint32_t kWindowBase = 0xA0000;  // the adapter's memory window
  static constexpr uint32_t kWindowEnd = 0xB0000;
  // The adapter's part of the address space: its window, the monochrome and the colour text
  // screens (A000:0000 to BFFF:FFFF).
  static constexpr uint32_t kVideoBase = 0xA0000;
  static constexpr uint32_t kVideoEnd = 0xC0000;

  RealMemory();

  static uint32_t linear(uint16_t segment, uint16_t offset) {
    return ((uint32_t(segment) << 4) + offset) & (kSize - 1);
  }

  uint8_t read8(uint32_t linear) const;
  void write8(uint32_t linear, uint8_t value);
  uint16_t read16(uint32_t linear) const;
  void write16(uint32_t linear, uint16_t value);
  uint32_t read32(uint32_t linear) const;
  void write32(uint32_t linear, uint32_t value);

  uint8_t read8(uint16_t seg, uint16_t off) const { return read8(linear(seg, off)); }
  void write8(uint16_t seg, uint16_t off, uint8_t v) { write8(linear(seg, off), v); }

  // Copies between host memory and the address space, wrapping at 1 MiB, through the
  // mapped window where the range lies in it.
  void copyIn(uint32_t linear, const void* source, size_t count);
  void copyOut(uint32_t linear, void* destination, size_t count) const;

  // Host bytes behind [linear, linear + count) when they are contiguous (inside plain memory,
  // or inside the mapped window); nullptr otherwise. The writable span counts as a write.
  uint8_t* span(uint32_t linear, size_t count) {
    countVideoWrite(linear & (kSize - 1), count);
    return bytesAt(linear, count);
  }
  const uint8_t* span(uint32_t linear, size_t count) const { return bytesAt(linear, count); }

  void mapWindow(MappedWindow* window) { window_ = window; }

  // Counts the writes that fell in the adapter's part of the address space (the window and
  // the text screens), so that whoever shows the screen knows when it may have changed.
  uint64_t videoAreaWrites() const { return videoAreaWrites_; }

  // Plain RAM, the window range excluded (it reads as the RAM beneath when nothing is mapped).
  uint8_t* ram() { return ram_.get(); }
  const uint8_t* ram() const { return ram_.get(); }

 private:
  uint8_t* windowByte(uint32_t linear) const;
  uint8_t* bytesAt(uint32_t linear, size_t count) const;
  void countVideoWrite(uint32_t first, size_t count) {
    if (first < kVideoEnd && first + count > kVideoBase) ++videoAreaWrites_;
  }

  struct FreeDeleter {
    void operator()(uint8_t* p) const;
  };

  std::unique_ptr<uint8_t[], FreeDeleter> ram_;
  MappedWindow* window_ = nullptr;
  uint64_t videoAreaWrites_ = 0;
};

}  // namespace vx::machine
