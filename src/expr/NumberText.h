#pragma once
#include <string>

namespace vx::expr {

// The text "str$" gives a double: a space before a value of 0 or more, a minus sign before a
// negative one; 15 significant digits, trailing zeros dropped; plain when that needs no more
// than 15 digits (" 5", "-2.5", " .25"), otherwise scientific with a "D" exponent of at least
// two digits (" 1D+20", " 1.5D-16").
std::string NumberText(double value);

}  // namespace vx::expr
