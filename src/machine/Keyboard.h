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

// The BIOS keyboard buffer. The keys waiting are the BIOS's own ring in the BIOS data area
// (head 0040:001A, tail 0040:001C, the ring from 0040:0080's offset to 0040:0082's, 0040:001E
// to 0040:003E, which holds 15 keys), followed by a type-ahead queue of the keys that did not
// fit, as a type-ahead extender keeps them: the ring shows the first keys waiting, and keys
// from the queue move into it as it drains. A program that takes a key from the ring itself
// (moves the head on by one key) gets the next one moved up; one that empties the ring in
// any other way (the head set to the tail, the usual flush) discards the queue as well,
// since on a machine without the queue no other key would be waiting. The shift flags live
// at 0040:0017.
class Keyboard {
 public:
  static constexpr uint32_t kShiftFlagsAddress = 0x417;
  static constexpr size_t kCapacity = 4096;  // keys waiting, ring and queue together

  explicit Keyboard(RealMemory& memory) : memory_(memory) {}

  // False when the buffer is full and the key was dropped.
  bool push(Keystroke key);
  bool hasKey() { return pending() > 0; }
  size_t pending();
  // Takes the oldest waiting key, or nothing.
  std::optional<Keystroke> take();
  void clear();
  // Counts the keys taken out of the buffer (and the clearings of a buffer that held keys).
  uint64_t takes() const { return takes_; }
  // Counts what came from the keyboard: keys pushed, changes of the shift flags.
  uint64_t arrivals() const { return arrivals_; }

  // Brings the queue and the ring into step after a program wrote the ring's pointers.
  void synchronise();

  void setShiftFlags(uint8_t flags);
  uint8_t shiftFlags() const;

  // The scan code a plain ASCII key has on a US keyboard (0 when it has none).
  static uint8_t scanCodeFor(uint8_t ascii);

 private:
  struct Ring {
    uint16_t start, end, head, tail;
    uint16_t next(uint16_t at) const { return uint16_t(at + 2 >= end ? start : at + 2); }
    size_t count() const { return size_t(tail >= head ? tail - head : (end - start) - (head - tail)) / 2; }
    bool full() const { return next(tail) == head; }
  };

  Ring readRing();
  // The ring as the keyboard goes on from: pointers checked, the queue discarded when a
  // program emptied the ring, keys moved up from the queue.
  Ring settled();
  void writePointers(const Ring& ring);
  void refill(Ring& ring);

  RealMemory& memory_;
  std::deque<Keystroke> queue_;
  uint16_t lastHead_ = 0, lastTail_ = 0;  // as this keyboard last left them
  uint64_t takes_ = 0;
  uint64_t arrivals_ = 0;
};

}  // namespace vx::machine
