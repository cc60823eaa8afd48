#pragma once
#include <string>
#include <string_view>

namespace vx::platform {
class FileService;
}

namespace vx::expr {

// `ReadInfValue`: the value for key in a `KeyValueFile` (lines "key = value"). The first line
// whose first n characters (n = the key's length), after its leading spaces and without
// regard to case, equal the key wins: its value is the text after the first "=" at position n
// or later of the line, without leading spaces; the whole line without leading spaces when it
// has no such "=". A missing file, an empty key or no matching line give the empty string; a
// file that exists but cannot be read is a fatal run-time error.
std::string ReadInfValue(platform::FileService& files, std::string_view fileName, std::string_view key);

}  // namespace vx::expr
