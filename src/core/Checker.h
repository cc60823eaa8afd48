#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DosNames.h"

namespace vx::core {

// What the checker found on one line of a script file (lines and columns counted from 1), at
// the column of the token it is about (0: the line as a whole).
struct CheckFinding {
  int line = 0;
  std::string message;
  int column = 0;
  int length = 0;     // the token's, with a column
  std::string meant;  // the word a misspelt token most likely stands for (empty: none)
};

// The column (from 1) in a line of the file (`raw`) of a token that is a view into it, or into
// the line as the loader leaves it (`normalised`: its leading blanks removed); 0 for another.
int columnOf(std::string_view token, std::string_view raw, std::string_view normalised);

// Reads a script as the loader, the tokenizer and the statements would read it, without
// running anything, and reports what can be seen that way: statements and words in fixed
// places that nothing knows, blocks that do not close or close nothing, lines that a skip
// miscounts by how they begin, a missing "begin" line, commas without a blank after them,
// operands beyond the end of a line, declarations and names that disagree, and scripts and
// pictures named by a literal that no directory of `places` holds.
std::vector<CheckFinding> CheckScript(std::string_view text,
                                      const std::vector<platform::DosNames>& places);

// --check: each file in turn, its findings on `out` as "FILE:LINE: warning: MESSAGE", with
// "FILE:LINE:COLUMN:" for a finding about a token; a file
// that cannot be read is a finding too. Files named by a literal are looked for beside the
// script and in `currentDirectory`. Returns 0 when nothing was found, else 5.
int CheckScripts(const std::vector<std::string>& files,
                 const std::filesystem::path& currentDirectory, std::ostream& out);

}  // namespace vx::core
