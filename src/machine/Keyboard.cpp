/*
 * Keeps keystrokes in two places: the ring in the BIOS data area, which a program may also read
 * and move by itself, and queue_, which takes those the ring has no room for. push, pending and
 * take start from settled, which reads the ring afresh, allows for what the program did, tops the
 * ring up from the queue and writes the pointers back. Keys pass from the queue to the ring's
 * tail, so they stay in order of arrival.
 */
#include "machine/Keyboard.h"

#include <cctype>
#include <cstring>

#include "machine/BiosDataArea.h"
#include "machine/RealMemory.h"

namespace vx::machine {

Keyboard::Ring Keyboard::readRing() {
  using namespace bios_data;
  Ring r{memory_.read16(kKeyboardStart), memory_.read16(kKeyboardEnd), 0, 0};
  // Bounds that are reversed, an odd number of bytes apart or less than two words apart give way
  // to the default ring, written back so that the program sees the same one.
  if (r.start >= r.end || (r.end - r.start) % 2 != 0 || r.end - r.start < 4) {
    r.start = kDefaultRingStart, r.end = kDefaultRingEnd;
    memory_.write16(kKeyboardStart, r.start);
    memory_.write16(kKeyboardEnd, r.end);
  }
  r.head = memory_.read16(kKeyboardHead);
  r.tail = memory_.read16(kKeyboardTail);
  auto inside = [&r](uint16_t at) { return at >= r.start && at < r.end && (at - r.start) % 2 == 0; };
  if (!inside(r.head) || !inside(r.tail)) r.head = r.tail = r.start;  // pointers no BIOS would leave
  return r;
}

void Keyboard::writePointers(const Ring& r) {
  memory_.write16(bios_data::kKeyboardHead, r.head);
  memory_.write16(bios_data::kKeyboardTail, r.tail);
  lastHead_ = r.head;
  lastTail_ = r.tail;
}

void Keyboard::refill(Ring& r) {
  while (!queue_.empty() && !r.full()) {
    Keystroke k = queue_.front();
    queue_.pop_front();
    memory_.write16(bios_data::kSegmentBase + r.tail, uint16_t(k.scan << 8 | k.ascii));
    r.tail = r.next(r.tail);
  }
}

Keyboard::Ring Keyboard::settled() {
  Ring r = readRing();
  // Pointers that differ from those last written here were moved by the program. If it left them
  // equal it emptied the ring, and the queued keys go too, or refill would bring them straight
  // back.
  bool movedByProgram = r.head != lastHead_ || r.tail != lastTail_;
  if (movedByProgram && r.head == r.tail) queue_.clear();
  refill(r);
  writePointers(r);
  return r;
}

void Keyboard::synchronise() { settled(); }

bool Keyboard::push(Keystroke key) {
  ++arrivals_;
  Ring r = settled();
  // The limit covers ring and queue together; a refused key has still been counted in arrivals_.
  if (r.count() + queue_.size() >= kCapacity) return false;
  // While older keys wait in the queue, a new one must line up behind them.
  if (!queue_.empty() || r.full()) {
    queue_.push_back(key);
    return true;
  }
  // Scan code in the high byte, character in the low: 'a' is stored as 0x1E61.
  memory_.write16(bios_data::kSegmentBase + r.tail, uint16_t(key.scan << 8 | key.ascii));
  r.tail = r.next(r.tail);
  writePointers(r);
  return true;
}

size_t Keyboard::pending() {
  Ring r = settled();
  return r.count() + queue_.size();
}

std::optional<Keystroke> Keyboard::take() {
  Ring r = settled();
  if (r.head == r.tail) return std::nullopt;
  uint16_t word = memory_.read16(bios_data::kSegmentBase + r.head);
  r.head = r.next(r.head);
  // The slot just freed is filled from the queue before the pointers are published.
  refill(r);
  writePointers(r);
  ++takes_;
  return Keystroke{uint8_t(word), uint8_t(word >> 8)};
}

void Keyboard::clear() {
  if (pending() > 0) ++takes_;
  // Keys left here would move into the emptied ring at the next settled call.
  queue_.clear();
  Ring r = readRing();
  r.head = r.tail = r.start;
  writePointers(r);
}

void Keyboard::setShiftFlags(uint8_t flags) {
  if (flags != shiftFlags()) ++arrivals_;
  memory_.write8(kShiftFlagsAddress, flags);
}

uint8_t Keyboard::shiftFlags() const { return memory_.read8(kShiftFlagsAddress); }

uint8_t Keyboard::scanCodeFor(uint8_t ascii) {
  static const char* const rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  static const uint8_t firstScan[] = {0x02, 0x10, 0x1E, 0x2B};
  switch (ascii) {
    case 27: return 0x01;
    case 8: return 0x0E;
    case 9: return 0x0F;
    case 13: return 0x1C;
    case ' ': return 0x39;
    default: break;
  }
  static const char* const shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
  for (int r = 0; r < 4; ++r) {
    // strchr also finds the terminating zero, hence the test of ascii. 's' is at position 1 of the
    // third row: 0x1E + 1 = 0x1F.
    if (const char* p = std::strchr(rows[r], ascii); p != nullptr && ascii != 0)
      return uint8_t(firstScan[r] + (p - rows[r]));
    if (const char* p = std::strchr(shifted[r], ascii); p != nullptr && ascii != 0)
      return uint8_t(firstScan[r] + (p - shifted[r]));
  }
  // Code 3 becomes 'c' and gives 0x2E. Codes 8, 9 and 13 were answered above as keys of their own.
  if (ascii >= 1 && ascii <= 26) return scanCodeFor(uint8_t('a' + ascii - 1));  // Ctrl+letter
  return 0;
}

}  // namespace vx::machine
