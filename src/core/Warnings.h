#pragma once
#include <array>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/Script.h"
#include "platform/Diagnostics.h"
#include "platform/DosNames.h"

namespace vx::core {


// --warn: the findings about the running scripts, each written once to standard error as
// "FILE:LINE: warning: MESSAGE" ("FILE:LINE:COLUMN:" for a finding about a token), FILE being
// the script's file as found from the run's folder and COLUMN the token's in the file's line. A finding belongs to the line that runs (which the interpreter keeps for its
// fatal report as well), unless the loader or the search for a "case" says otherwise; the
// same finding at the same place of the same file is written once, however often it recurs.
class Warnings final : public platform::Diagnostics {
 public:
  // The running line is script `runningScript` of `scripts` at `runningPosition` of its copy.
  Warnings(const platform::DosNames& names, std::ostream& out,
           const std::vector<std::unique_ptr<Script>>& scripts, const int16_t& runningScript,
           const uint32_t& runningPosition)
      : names_(names),
        out_(out),
        scripts_(scripts),
        runningScript_(runningScript),
        runningPosition_(runningPosition) {}

  // The findings that follow belong to line `number` of the script's file (the loader reads
  // it: `text` is the line of the copy it reads, when it has one) ...
  void atLine(const Script& script, int number, std::string_view text = {});
  // ... or to the "case" line at `position` of the running script's copy, while "select"
  // looks for its case ...
  void atCaseLine(uint32_t position);
  // ... and again to the running line.
  void atRunningLine() { place_ = Place{}; }

  void finding(std::string_view message, const platform::Subject& subject) override;
  // The first read beyond a line's last token, once for the line.
  void readBeyondLine(std::string_view statement, int position, int count) override;

  // The "if" and "select" blocks a script has entered by running and not yet left, so that a
  // closing line reached with none open is a finding.
  enum class Block { If, Select };
  static constexpr size_t kScriptNumbers = 32;  // more than a script's number can be
  void scriptLoaded(const Script& script);
  // What the loader sees of each line of the script's file as it copies it: line `number`
  // (from 1) as the file has it. The findings that follow belong to that line.
  void sourceLine(const Script& script, int number, std::string_view raw);
  // The declaration pass is over; it found the "begin" line or not.
  void declarationsRead(const Script& script, bool begun);
  // (Inline: a busy script enters and leaves its blocks on every pass.)
  void entered(const Script& script, Block block) { ++openBlocks(script, block); }
  void left(const Script& script, Block block) {
    int& open = openBlocks(script, block);
    if (open > 0) [[likely]] {
      --open;
      return;
    }
    closedNothing(block);
  }
  // An "end" line of more than one token: "end if" and "end select" leave their blocks.
  void endLine(const Script& script, std::string_view second) {
    if (second == "if") left(script, Block::If);
    if (second == "select") left(script, Block::Select);
  }
  // A "loop", "next" or "exit" line (its tokens in `statement`, `second`) found no loop open.
  void noLoopOpen(std::string_view statement, std::string_view second);
  // The search for the matching case that starts at `start` of the running script's copy is
  // over: a case matched (its block is entered), or none did, maybe for want of an "end select".
  void selectScanned(const Script& script, uint32_t start, bool matched) {
    atRunningLine();
    if (matched) [[likely]] {
      entered(script, Block::Select);
      return;
    }
    noCaseMatched(script, start);
  }
  // "open" loaded nothing, for `reason`.
  void scriptNotLoaded(std::string_view name, std::string_view reason);

 private:
  struct Place {
    const Script* script = nullptr;
    uint32_t position = 0;  // in the copy, or 0 for ...
    int line = 0;           // ... a line of the file
    std::string_view text;  // the line, as the file has it (raw) or as the copy has it
    bool raw = false;
  };
  Place place() const;
  int columnOf(const Place& at, int line, std::string_view token) const;
  std::string fileName(const Script& script);
  [[gnu::always_inline]] int& openBlocks(const Script& script, Block block) {
    return openBlocks_[size_t(script.number)][block == Block::If ? 0 : 1];
  }
  void closedNothing(Block block);
  void noCaseMatched(const Script& script, uint32_t start);

  const platform::DosNames& names_;
  std::ostream& out_;
  const std::vector<std::unique_ptr<Script>>& scripts_;
  const int16_t& runningScript_;
  const uint32_t& runningPosition_;
  Place place_;  // set while it is not the running line
  // What was written: by the place in the copy (seen again at every run of a line, so looked
  // up first), and by the file's name and line.
  std::set<std::tuple<std::string, uint32_t, std::string>> seenAt_;
  std::set<std::tuple<std::string, int, std::string>> written_;
  std::set<std::tuple<std::string, uint32_t, int>>
      beyondAt_;                                  // lines whose first read beyond is known
  std::map<std::string, std::string> fileNames_;  // by the name the script was loaded under
  // The blanks before the lines of the files that have them (the copy has none), by the name
  // the script was loaded under and the line.
  std::map<std::string, std::map<int, int>> indents_;
  std::map<int, int>* sourceIndents_ = nullptr;  // of the file the loader reads
  std::array<std::array<int, 2>, kScriptNumbers> openBlocks_{};  // by script number
};

}  // namespace vx::core
