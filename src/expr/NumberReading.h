#pragma once
#include <cstdint>
#include <string_view>

namespace vx::expr {

// The number a text reads as: leading spaces, tabs and line feeds skipped, letters taken as
// upper case, then an optional sign, digits with an optional point and an optional exponent
// ("E" or "D", optional sign); or "&H" and hexadecimal digits, or "&O" (or "&" alone) and
// octal digits. Reading stops at the first character that cannot continue the number; only
// the first 128 characters count; a text with no number at its start reads as 0.
// Hexadecimal and octal values of up to 16 bits are two's complement ("&hffff" is -1), as
// are those of up to 32 bits. A decimal value too large for a double is a fatal "Overflow".
double readNumber(std::string_view text);

// The nearest integer, halves to the even neighbour; a fatal "Overflow" outside 16 bits.
int16_t roundToInteger(double value);

}  // namespace vx::expr
