#pragma once
#include <string>
#include <string_view>

namespace vx::core {

// A script line as the loader copies it: leading and trailing spaces (code 32 only) removed,
// A-Z turned into a-z everywhere, text between quotation marks included.
std::string normaliseLine(std::string_view line);

}  // namespace vx::core
