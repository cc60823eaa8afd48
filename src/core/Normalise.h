#pragma once
#include <string>
#include <string_view>

#include "expr/TokenBuffer.h"

namespace vx::core {

// A script line as the loader copies it: leading and trailing spaces (code 32 only) removed,
// A-Z turned into a-z everywhere, text between quotation marks included.
std::string normaliseLine(std::string_view line);

// The simple split of the declaration pass: every single space ends a token, so two spaces in
// a row give an empty token. Sets the buffer's count.
void splitAtSpaces(std::string_view line, expr::TokenBuffer& tokens);

}  // namespace vx::core
