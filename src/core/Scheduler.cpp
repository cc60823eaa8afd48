#include <iostream>

#include "core/Interpreter.h"
#include "platform/FileService.h"
#include "platform/Platform.h"

namespace vx::core {

namespace {
// A pass that keeps running one script (an exclusive section) still lets the front end see
// Ctrl+C and a closed window this often.
constexpr uint64_t kLinesBetweenHostService = 4096;
}  // namespace

uint32_t Interpreter::position() const { return platform_.files().position(CurrentScript); }

void Interpreter::setPosition(uint32_t p) { platform_.files().setPosition(CurrentScript, p); }

std::string Interpreter::readCopyLine() { return platform_.files().readLine(CurrentScript); }

void Interpreter::RunPass() {
  const int16_t N = HighestScript;
  linesThisPass_ = 0;
  sleepsWaiting_ = 0;
  CurrentScript = 1;
  while (CurrentScript <= N) {
    if (line.ExclusiveScript > 0) CurrentScript = line.ExclusiveScript;
    if (CurrentScript >= int16_t(ScriptTable.size()) || ScriptTable[size_t(CurrentScript)].status != -1) {
      line.ExclusiveScript = 0;
    } else {
      runLine();
      if (++linesThisPass_ % kLinesBetweenHostService == 0) platform_.console().serviceHost();
    }
    ++CurrentScript;
  }
}

void Interpreter::runLine() {
  TokenBuffer.count = 1;
  line.SemicolonSeen = 0;
  LinePosition = position();
  if (!options_.lineCache) {
    runPlainLine();
    return;
  }
  LineCache& cache = files_[size_t(CurrentScript)]->cache;
  const CachedLine* cached = cache.find(LinePosition);
  if (cached == nullptr && cache.full()) {
    runPlainLine();
    return;
  }
  if (cached != nullptr) {
    setPosition(cached->next);
  } else {
    if (endsAtItsEnd()) return;
    std::string text = readCopyLine();
    cached = &cache.store(LinePosition, CachedLine::fromText(std::move(text), position()));
  }
  if (cached->comment) return;
  if (options_.trace) {
    CurrentLine = cached->text;
    traceLine();
  }
  cached->replay(TokenBuffer, line, CurrentScript);
  dispatch(cached->keyword);
}

void Interpreter::runPlainLine() {
  if (endsAtItsEnd()) return;
  CurrentLine = readCopyLine();
  if (isCommentLine(CurrentLine)) return;
  if (options_.trace) traceLine();
  TokenizeLine(CurrentLine, TokenBuffer, line, CurrentScript);
  ExecuteStatement();
}

// A script whose last line ran without ending it or jumping ends as "end" ends it.
bool Interpreter::endsAtItsEnd() {
  if (!platform_.files().atEnd(CurrentScript)) return false;
  endScript(CurrentScript);
  return true;
}

void Interpreter::traceLine() {
  std::cerr << "script " << CurrentScript << " line " << lineNumberAt(CurrentScript, LinePosition)
            << ": " << CurrentLine << "\n";
}

int Interpreter::lineNumberAt(int16_t script, uint32_t position) const {
  const std::string* text = platform_.files().contents(script);
  if (text == nullptr) return 0;
  size_t offset = 0;
  int number = 1;
  while (offset < text->size() && offset + 1 < position) {
    platform::nextLine(*text, offset);
    if (offset + 1 <= position) ++number;
  }
  return number;
}

std::string Interpreter::whereText() const {
  if (CurrentScript < 1 || CurrentScript >= int16_t(files_.size())) return {};
  return files_[size_t(CurrentScript)]->name + " line " +
         std::to_string(lineNumberAt(CurrentScript, LinePosition));
}

}  // namespace vx::core
