#include <iostream>

#include "core/Interpreter.h"
#include "core/SourceChecks.h"
#include "platform/Platform.h"

namespace vx::core {

using Statement = CompiledLine::Statement;

template <Statement kStatement, ValueType kType>
void Interpreter::numericStatement(Script& script, uint32_t position, const CachedLine& cached) {
  if (cached.compiled->known()) return compiledStatement<kStatement, kType, KnownOperands>(script, position, cached);
  return compiledStatement<kStatement, kType, CompiledOperands>(script, position, cached);
}

// A compiled line runs the statement its form names, with the same steps as on the tokens.
// The shortest are done here; each of the others has a function of its own for each type of
// its operands, so that the dispatch is one jump and every statement keeps only what it needs.
// A numeric statement whose variables are all found runs with KnownOperands, which look up
// nothing; its form says so once it is known.
void Interpreter::runCompiledLine(Script& script, uint32_t position, const CachedLine& cached) {
  constexpr ValueType I = ValueType::Integer, D = ValueType::Double, S = ValueType::String;
  switch (cached.compiled->form) {
    case formOf(Statement::Nothing, I): return;
    case formOf(Statement::Next, I):
    case formOf(Statement::LoopBack, I): jumpBack(script); return;
    case formOf(Statement::Do, I): pushLoop(script.entry, position); return;
    case knownFormOf(Statement::Assign, I): return compiledStatement<Statement::Assign, I, KnownOperands>(script, position, cached);
    case formOf(Statement::Assign, I): return numericStatement<Statement::Assign, I>(script, position, cached);
    case knownFormOf(Statement::Assign, D): return compiledStatement<Statement::Assign, D, KnownOperands>(script, position, cached);
    case formOf(Statement::Assign, D): return numericStatement<Statement::Assign, D>(script, position, cached);
    case formOf(Statement::Assign, S): return compiledStatement<Statement::Assign, S, CompiledOperands>(script, position, cached);
    case knownFormOf(Statement::For, I): return compiledStatement<Statement::For, I, KnownOperands>(script, position, cached);
    case formOf(Statement::For, I): return numericStatement<Statement::For, I>(script, position, cached);
    case knownFormOf(Statement::LoopUntil, I): return compiledStatement<Statement::LoopUntil, I, KnownOperands>(script, position, cached);
    case formOf(Statement::LoopUntil, I): return numericStatement<Statement::LoopUntil, I>(script, position, cached);
    case formOf(Statement::LoopUntil, S):
      return compiledStatement<Statement::LoopUntil, S, CompiledOperands>(script, position, cached);
    case knownFormOf(Statement::If, I): return compiledStatement<Statement::If, I, KnownOperands>(script, position, cached);
    case formOf(Statement::If, I): return numericStatement<Statement::If, I>(script, position, cached);
    case knownFormOf(Statement::If, D): return compiledStatement<Statement::If, D, KnownOperands>(script, position, cached);
    case formOf(Statement::If, D): return numericStatement<Statement::If, D>(script, position, cached);
    case formOf(Statement::If, S): return compiledStatement<Statement::If, S, CompiledOperands>(script, position, cached);
    case formOf(Statement::Select, I): return compiledStatement<Statement::Select, I, CompiledOperands>(script, position, cached);
    case formOf(Statement::Select, S): return compiledStatement<Statement::Select, S, CompiledOperands>(script, position, cached);
    case formOf(Statement::Case, I): return compiledStatement<Statement::Case, I, CompiledOperands>(script, position, cached);
    case formOf(Statement::ExitFor, I): return compiledStatement<Statement::ExitFor, I, CompiledOperands>(script, position, cached);
    case formOf(Statement::ExitDo, I): return compiledStatement<Statement::ExitDo, I, CompiledOperands>(script, position, cached);
    case formOf(Statement::Print, I): return compiledStatement<Statement::Print, I, CompiledOperands>(script, position, cached);
    case formOf(Statement::Print, S): return compiledStatement<Statement::Print, S, CompiledOperands>(script, position, cached);
    default: return runOnTokens(script, position, cached);  // no form the compiler makes
  }
}

void Interpreter::RunPass() {
  runPass();
  runningScript_ = 0;  // between passes, nothing is running
}

uint64_t Interpreter::RunTextPasses(uint64_t most) {
  uint64_t ran = 0;
  while (ran < most && desktopActive() != -1 && anyScriptRunning()) {
    if (runningScripts_ == 1 && lineState_.exclusiveScript == 0) {
      ran += runAlone(most - ran);
      continue;
    }
    runPass();
    ++ran;
  }
  runningScript_ = 0;
  return ran;
}

// With one script running and no section open, a pass is one line of that script (the walk
// passes over the other numbers and changes nothing): its lines run back to back, up to `most`
// passes. After a line that opens a section, ends the script, starts another or starts the
// desktop, the walk of that pass goes on after the script as it does in any pass.
uint64_t Interpreter::runAlone(uint64_t most) {
  Script* alone = nullptr;
  for (int16_t n = 1; n <= highest_ && alone == nullptr; ++n)
    if (scripts_[size_t(n)]->running()) alone = scripts_[size_t(n)].get();
  uint64_t ran = 0;
  while (ran < most) {
    // A line that keeps the pass as it was runs, and the next follows at once.
    const uint32_t position = alone->copy.position();
    const CachedLine* cached = alone->cache.find(position);
    if (cached != nullptr && cached->keepsPass) [[likely]] {
      runCachedCompiled<true>(*alone, position, *cached);
      platform_.console().pace();
      ++ran;
      continue;
    }
    const int16_t lastNumber = highest_;
    runLine(*alone);
    platform_.console().pace();
    ++ran;
    if (lineState_.exclusiveScript != 0 || runningScripts_ != 1 || !alone->running() || desktopActive() == -1) {
      passFrom(int16_t(alone->number + 1), lastNumber);
      break;
    }
  }
  return ran;
}

// A script loaded during the pass under a higher number first runs in the next pass.
void Interpreter::runPass() { passFrom(1, highestScript()); }

// The walk of a pass over the script numbers from `from` to `lastNumber`.
void Interpreter::passFrom(int16_t from, int16_t lastNumber) {
  for (int16_t n = from; n <= lastNumber; ++n) {
    if (lineState_.exclusiveScript > 0) n = lineState_.exclusiveScript;
    if (n > highest_ || !scripts_[size_t(n)]->running()) {
      lineState_.exclusiveScript = 0;
      continue;
    }
    runLine(*scripts_[size_t(n)]);
    // Each line is a step: a pass that keeps running one script (an exclusive section), and
    // lines that run without steps of their own (compiled lines), still let the front end see
    // a stop or a closed window and write out the output every so many.
    platform_.console().pace();
  }
}

// A compiled line runs straight from the cache; every other line takes the longer way.
void Interpreter::runLine(Script& script) {
  const uint32_t position = script.copy.position();
  const CachedLine* cached = script.cache.find(position);
  if (cached != nullptr && cached->runsCompiled != nullptr) [[likely]] {
    runCachedCompiled<false>(script, position, *cached);
    return;
  }
  runningScript_ = script.number;
  runningPosition_ = position;
  lineState_.semicolonSeen = 0;
  runOtherLine(script, position, cached);
}

template <bool kKeepsPass>
void Interpreter::runCachedCompiled(Script& script, uint32_t position, const CachedLine& cached) {
  runningScript_ = script.number;
  runningPosition_ = position;
  lineState_.semicolonSeen = 0;
  script.copy.moveTo(cached.next);
  if constexpr (kKeepsPass) cached.replayComparison(lineState_);
  else cached.replayState(lineState_, script.number);
  tokens_.defer(&cached.view);  // shown when something reads them
  runCompiledLine(script, position, cached);
}

void Interpreter::runOtherLine(Script& script, uint32_t position, const CachedLine* cached) {
  if (cached == nullptr && options_.lineCache && !script.cache.full()) {
    if (endsAtItsEnd(script)) return;
    cached = cacheLine(script, position);
    if (cached != nullptr && cached->runsCompiled != nullptr) {
      runLine(script);  // its first run
      return;
    }
  }
  if (cached == nullptr) {  // the lines the cache holds already run from it
    tokens_.count = 1;
    runPlainLine(script, position);
    return;
  }
  script.copy.moveTo(cached->next);
  if (cached->comment) return;
  if (options_.trace) traceLine(script, position, cached->text);
  cached->replayState(lineState_, script.number, warnings_.get());
  if (cached->compiled) {
    tokens_.defer(&cached->view);
    runCompiledLine(script, position, *cached);
    return;
  }
  tokens_.show(cached->view);
  runTokenizedLine(script, position, cached->keyword, cached);
}

const CachedLine* Interpreter::cacheLine(Script& script, uint32_t position) {
  if (const CachedLine* cached = script.cache.find(position)) return cached;
  uint32_t next = 0;
  const std::string_view text = script.copy.lineAt(position, next);
  // A line that the cache could not hold is not even split for it.
  if (!script.cache.hasRoomFor(text.size())) return nullptr;
  CachedLine line = CachedLine::fromText(text, next, warnings_.get(), paceScan());
  // With --warn every line runs on its tokens, where the findings are made.
  if (options_.compiledLines && !warnings_) line.compiled = compileLine(line);
  // With --trace every line takes the way that writes it out.
  if (!options_.trace) line.runsCompiled = line.compiled.get();
  // A "select" replays its case lines, which may open or close a section.
  line.keepsPass = line.runsCompiled != nullptr && !line.rareEffects &&
                   line.compiled->statement != CompiledLine::Statement::Select;
  const CachedLine* stored = script.cache.store(position, std::move(line));
  if (warnings_ && stored != nullptr && !stored->comment) statementFindings(*stored);
  return stored;
}

// What a line's statement finds in its fixed places does not change from run to run: the
// first run of a cached line looks.
void Interpreter::statementFindings(const CachedLine& line) {
  expr::TokenBuffer tokens;
  tokens.show(line.view);
  check::statementForm(check::BodyLine{tokens, line.keyword}, *warnings_);
}

void Interpreter::runPlainLine(Script& script, uint32_t position) {
  if (endsAtItsEnd(script)) return;
  const std::string_view text = script.copy.readLine();  // the tokens refer to the copy
  if (isCommentLine(text)) return;
  if (options_.trace) traceLine(script, position, text);
  TokenizeLine(text, tokens_, lineState_, script.number, warnings_.get(), paceScan());
  if (warnings_) check::statementForm(check::BodyLine{tokens_, keywordOf(token(1))}, *warnings_);
  runTokenizedLine(script, position, keywordOf(token(1)), nullptr);
}

void Interpreter::runTokenizedLine(Script& script, uint32_t position, Keyword keyword, const CachedLine* cached) {
  ExecuteStatement(keyword, Line{script, position, evaluatorFor(script), cached});
}

// A script whose last line ran without ending it or jumping ends as "end" ends it.
bool Interpreter::endsAtItsEnd(Script& script) {
  if (!script.copy.atEnd()) return false;
  endScript(script);
  return true;
}

void Interpreter::traceLine(const Script& script, uint32_t position, std::string_view text) const {
  std::cerr << "script " << script.number << " line " << script.copy.lineNumberAt(position) << ": " << text << "\n";
}

}  // namespace vx::core
