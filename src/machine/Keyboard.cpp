#include "machine/Keyboard.h"

#include <cctype>
#include <cstring>

#include "machine/RealMemory.h"

namespace vx::machine {

bool Keyboard::push(Keystroke key) {
  if (buffer_.size() >= kCapacity) return false;
  buffer_.push_back(key);
  return true;
}

std::optional<Keystroke> Keyboard::take() {
  if (buffer_.empty()) return std::nullopt;
  Keystroke k = buffer_.front();
  buffer_.pop_front();
  ++takes_;
  return k;
}

void Keyboard::setShiftFlags(uint8_t flags) { memory_.write8(kShiftFlagsAddress, flags); }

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
    if (const char* p = std::strchr(rows[r], ascii); p != nullptr && ascii != 0)
      return uint8_t(firstScan[r] + (p - rows[r]));
    if (const char* p = std::strchr(shifted[r], ascii); p != nullptr && ascii != 0)
      return uint8_t(firstScan[r] + (p - shifted[r]));
  }
  if (ascii >= 1 && ascii <= 26) return scanCodeFor(uint8_t('a' + ascii - 1));  // Ctrl+letter
  return 0;
}

}  // namespace vx::machine
