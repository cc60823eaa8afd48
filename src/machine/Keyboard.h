#pragma once
#include <cstdint>
#include <deque>
#include <optional>

namespace vx::machine {

class RealMemory;

// One keystroke as the BIOS keeps it: the ASCII code (0 for extended keys) and the scan code.
struct Keystroke {
  uint8_t ascii = 0;
  uint8_t scan = 0;
};

// The BIOS keyboard buffer. The shift flags live in the BIOS data area at 0040:0017.
class Keyboard {
 public:
  static constexpr uint32_t kShiftFlagsAddress = 0x417;
  static constexpr size_t kCapacity = 4096;

  explicit Keyboard(RealMemory& memory) : memory_(memory) {}

  // False when the buffer is full and the key was dropped.
  bool push(Keystroke key);
  bool hasKey() const { return !buffer_.empty(); }
  size_t pending() const { return buffer_.size(); }
  // Takes the oldest waiting key, or nothing.
  std::optional<Keystroke> take();
  void clear() {
    if (!buffer_.empty()) ++takes_;
    buffer_.clear();
  }
  // Counts the keys taken out of the buffer (and the clearings of a buffer that held keys).
  uint64_t takes() const { return takes_; }

  void setShiftFlags(uint8_t flags);
  uint8_t shiftFlags() const;

  // The scan code a plain ASCII key has on a US keyboard (0 when it has none).
  static uint8_t scanCodeFor(uint8_t ascii);

 private:
  RealMemory& memory_;
  std::deque<Keystroke> buffer_;
  uint64_t takes_ = 0;
};

}  // namespace vx::machine
