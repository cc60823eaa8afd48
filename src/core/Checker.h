#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DosNames.h"

namespace vx::core {

// What the checker found on one line of a script file (lines counted from 1).
struct CheckFinding {
  int line = 0;
  std::string message;
};

// Reads a script as the loader, the tokenizer and the statements would read it, without
// running anything, and reports what can be seen that way: statements and words in fixed
// places that nothing knows, blocks that do not close or close nothing, lines that a skip
// miscounts by how they begin, a missing "begin" line, commas without a blank after them,
// operands beyond the end of a line, declarations and names that disagree, and scripts and
// pictures named by a literal that no directory of `places` holds.
std::vector<CheckFinding> CheckScript(std::string_view text,
                                      const std::vector<platform::DosNames>& places);

// --check: each file in turn, its findings on `out` as "FILE:LINE: warning: MESSAGE"; a file
// that cannot be read is a finding too. Files named by a literal are looked for beside the
// script and in `currentDirectory`. Returns 0 when nothing was found, else 5.
int CheckScripts(const std::vector<std::string>& files,
                 const std::filesystem::path& currentDirectory, std::ostream& out);

}  // namespace vx::core
