#pragma once
#include <string>
#include <string_view>

#include "core/ScanStep.h"
#include "expr/TokenBuffer.h"

namespace vx::core {

// A script line as the loader copies it: leading and trailing spaces (code 32 only) removed,
// A-Z turned into a-z everywhere, text between quotation marks included.
std::string normaliseLine(std::string_view line);
// The same, appended to `out` a slice at a time, `step` called between the slices of a long
// line.
void appendNormalised(std::string& out, std::string_view line, const ScanStep& step);

// The simple split of the declaration pass: every single space ends a token, so two spaces in
// a row give an empty token. Sets the buffer's count. The tokens refer to `line`, which must
// stay in place until the buffer is materialized or they are written again.
// `step`, when given, is called every so many characters.
void splitAtSpaces(std::string_view line, expr::TokenBuffer& tokens, const ScanStep& step = {});

}  // namespace vx::core
