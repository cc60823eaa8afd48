/*
 * Turns findings into single lines on the output stream, headed by file, line and, where it can be
 * worked out, the column. The place comes from place_ while the loader or the search for a case
 * has set one, and otherwise from the running script's number and position, so whoever sets a
 * place must return to the running line afterwards. Sets of what was seen and written hold repeats
 * back. While the loader passes over the source, the blanks before its lines are recorded, because
 * later columns are computed from them.
 */
#include "core/Warnings.h"

#include <ostream>

#include "core/ForwardJumps.h"
#include "core/Normalise.h"
#include "core/Script.h"
#include "core/SourceChecks.h"
#include "platform/FileService.h"

namespace vx::core {

void Warnings::atLine(const Script& script, int number, std::string_view text) {
  place_ = Place{&script, 0, number, text, false};
}

// The script is read through place() before place_ is replaced, so a second case line in the same
// search takes it from the first one's place.
void Warnings::atCaseLine(uint32_t position) {
  const Place running = place();
  place_ = Place{running.script, position, 0, {}, false};
}

Warnings::Place Warnings::place() const {
  if (place_.script != nullptr) return place_;
  if (runningScript_ < 1 || size_t(runningScript_) >= scripts_.size()) return Place{};
  return Place{scripts_[size_t(runningScript_)].get(), runningPosition_, 0, {}, false};
}

void Warnings::finding(std::string_view message, const platform::Subject& subject) {
  const Place at = place();
  if (at.script == nullptr) {
    out_ << "voranex: warning: " << message << std::endl;
    return;
  }
  const Script& script = *at.script;
  // Looked up by position first: a line in a loop is then dismissed before its line number and
  // file name are worked out. The set of written lines below still catches the same finding
  // reached from another position or from the loader.
  if (at.position != 0 && !seenAt_.emplace(script.name, at.position, std::string(message)).second)
    return;
  const int line = at.position != 0 ? script.copy.lineNumberAt(at.position) : at.line;
  std::string file = fileName(script);
  if (!written_.emplace(file, line, std::string(message)).second) return;
  out_ << file << ":" << line;
  if (const int column = columnOf(at, line, subject.token); column > 0) out_ << ":" << column;
  out_ << ": warning: " << message << std::endl;
}

// The token's column in the file's line: counted in the line it is a view of, the blanks the
// loader removed from the line's start added for a line of the copy.
int Warnings::columnOf(const Place& at, int line, std::string_view token) const {
  std::string_view text = at.text;
  if (at.position != 0) {
    uint32_t next = 0;
    text = at.script->copy.lineAt(at.position, next);
  }
  // The token is located by its address, so one that is not a view into this very line yields 0
  // and the column is left out.
  if (token.empty() || text.empty() || token.data() < text.data() ||
      token.data() + token.size() > text.data() + text.size())
    return 0;
  int column = int(token.data() - text.data()) + 1;
  if (at.raw) return column;
  // With two blanks removed, a token at offset 4 of the copy's line is at 4 + 1 + 2 = column 7 of
  // the file.
  if (auto file = indents_.find(at.script->name); file != indents_.end())
    if (auto indent = file->second.find(line); indent != file->second.end()) column += indent->second;
  return column;
}

void Warnings::readBeyondLine(std::string_view statement, int position, int count) {
  const Place at = place();
  if (at.script != nullptr && !beyondAt_.emplace(at.script->name, at.position, at.line).second)
    return;
  Diagnostics::readBeyondLine(statement, position, count);
}

// The script's file as found from the current directory: the name an editor opens ("demo.scr"
// for a script started as DEMO.SCR).
std::string Warnings::fileName(const Script& script) {
  auto known = fileNames_.find(script.name);
  if (known != fileNames_.end()) return known->second;
  return fileNames_.emplace(script.name, scriptFileName(names_, script.name)).first->second;
}


void Warnings::scriptLoaded(const Script& script) {
  // Counts are kept by script number; one left from an earlier load under that number would hide a
  // stray closing line.
  openBlocks(script, Block::If) = 0;
  openBlocks(script, Block::Select) = 0;
}

void Warnings::declarationsRead(const Script& script, bool begun) {
  if (!begun) {
    atLine(script, 1);
    noBeginLine();
  }
  atRunningLine();
}

void Warnings::closedNothing(Block block) {
  if (block == Block::If)
    nothingOpen("end if", "if");
  else
    nothingOpen("end select", "select");
}

void Warnings::noLoopOpen(std::string_view statement, std::string_view second) {
  if (statement == "loop")
    nothingOpen("loop", "do");
  else if (statement == "next")
    nothingOpen("next", "for");
  else if (statement == "exit")
    exitWithNoLoop(second);
}

void Warnings::noCaseMatched(const Script& script, uint32_t start) {
  if (script.copy.atEnd() && blockEnd(script.copy, start, core::Block::EndSelect, [] {}) == start)
    report(
        {"no 'end select' closes this 'select': the search for the matching case reached the end "
         "of the script"});
}

void Warnings::scriptNotLoaded(std::string_view name, std::string_view reason) {
  report({"the script ", platform::quoted(name), " is not loaded: ", reason});
}

void Warnings::sourceLine(const Script& script, int number, std::string_view raw) {
  if (number == 1) {
    sourceIndents_ = &indents_[script.name];
    sourceIndents_->clear();
  }
  place_ = Place{&script, 0, number, raw, true};
  if (!raw.empty() && raw[0] == ' ')
    if (const size_t blanks = raw.find_first_not_of(' '); blanks != std::string_view::npos)
      (*sourceIndents_)[number] = int(blanks);
  check::sourceLine(raw, *this);
}

}  // namespace vx::core
