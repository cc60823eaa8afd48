#pragma once
#include <array>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Diagnostics.h"
#include "platform/DosNames.h"

namespace vx::core {

struct Script;

// --warn: the findings about the running scripts, each written once to standard error as
// "FILE:LINE: warning: MESSAGE", FILE being the script's file as found from the current
// directory. A finding belongs to the line that runs, or to the line the loader reads; the
// same finding at the same place of the same file is written once, however often the line
// runs.
class Warnings final : public platform::Diagnostics {
 public:
  Warnings(const platform::DosNames& names, std::ostream& out) : names_(names), out_(out) {}

  // The findings that follow belong to the line that starts at `position` of the script's
  // copy (each run of a line says so first) ...
  void at(const Script& script, uint32_t position);
  // ... or to line `number` of its file (the loader's findings) ...
  void atLine(const Script& script, int number);
  // ... or, while "select" looks for its case, to the "case" line at `position`; back at the
  // statement's own line with atStatement().
  void atCaseLine(uint32_t position);
  void atStatement();
  // The search for the matching case ran off the end of the copy.
  void selectNeverClosed();

  void finding(std::string_view message) override;
  // Once for each run of a line: its first read beyond its last token.
  void readBeyondLine(std::string_view statement, int position, int count) override;

  // The "if" and "select" blocks a script has entered by running and not yet left, so that a
  // closing line reached with none open is a finding.
  enum class Block { If, Select };
  void scriptLoaded(const Script& script);
  void entered(const Script& script, Block block);
  void left(const Script& script, Block block);
  // An "end" line of more than one token: "end if" and "end select" leave their blocks.
  void endLine(const Script& script, std::string_view second);

  // "open" loaded nothing.
  void scriptNotLoaded(std::string_view name);

 private:
  std::string fileName(const Script& script);
  int& openBlocks(const Script& script, Block block);

  const platform::DosNames& names_;
  std::ostream& out_;
  const Script* script_ = nullptr;
  uint32_t position_ = 0;  // the line's position in the copy, or 0 for ...
  int line_ = 0;           // ... a line number of the file
  uint32_t statementPosition_ = 0;
  bool beyondReported_ = false;
  // What was written: by the place in the copy (seen again at every run of a line, so looked
  // up first), and by the file's name and line.
  std::set<std::tuple<std::string, uint32_t, std::string>> seenAt_;
  std::set<std::tuple<std::string, int, std::string>> written_;
  std::map<std::string, std::string> fileNames_;  // by the name the script was loaded under
  std::vector<std::array<int, 2>> openBlocks_;    // by script number
};

}  // namespace vx::core
