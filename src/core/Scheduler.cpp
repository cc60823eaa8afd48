#include <iostream>

#include "core/Interpreter.h"
#include "core/SourceChecks.h"
#include "platform/Platform.h"

namespace vx::core {

namespace {

// What tokenizing a line and its statement's form find, counted and not written: a line of
// any findings is noisy (CachedLine::noisy).
class FindingCount final : public platform::Diagnostics {
 public:
  void finding(std::string_view) override { ++found; }
  void readBeyondLine(std::string_view, int, int) override { ++found; }
  int found = 0;
};

}  // namespace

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
  evaluator_.workFor(script.number);
  run(Exec{script, position, *cached.runsCompiled, &cached});
}

void Interpreter::runOtherLine(Script& script, uint32_t position, const CachedLine* cached) {
  if (!options_.lineCache || (cached == nullptr && script.cache.full())) {  // a full cache keeps the lines it holds
    runPlainLine(script, position);
    return;
  }
  if (cached == nullptr) {
    if (endsAtItsEnd(script)) return;
    cached = &cachedLineAt(script, position);
    if (cached->runsCompiled != nullptr) {
      runLine(script);  // its first run
      return;
    }
  }
  script.copy.moveTo(cached->next);
  if (cached->comment) return;
  if (options_.trace) traceLine(script, position, cached->text);
  if (warnings_ && cached->noisy) {
    retokenize(script, *cached, cached->keyword);
  } else {
    cached->replayState(lineState_, script.number);
    tokens_.show(cached->view);
  }
  evaluator_.workFor(script.number);
  if (cached->compiled) {
    run(Exec{script, position, *cached->compiled, cached});
    return;
  }
  readAndRun(script, position, cached);
}

void Interpreter::runPlainLine(Script& script, uint32_t position) {
  if (endsAtItsEnd(script)) return;
  const std::string_view text = script.copy.readLine();
  if (isCommentLine(text)) return;
  if (options_.trace) traceLine(script, position, text);
  tokens_.count = 1;
  TokenizeLine(text, tokens_, lineState_, script.number, warnings_.get(), paceScan());
  if (warnings_) check::statementForm(check::BodyLine{tokens_, keywordOf(tokens_.get(1))}, *warnings_);
  evaluator_.workFor(script.number);
  readAndRun(script, position, nullptr);
}

ReadContext Interpreter::readContext(bool ownComparison) {
  ReadContext context{tokens_, lineState_, ownComparison, warnings_.get(), options_.oracle};
  context.pace = [](void* in) { static_cast<Interpreter*>(in)->platform_.console().pace(); };
  context.paceWith = this;
  return context;
}

void Interpreter::readAndRun(Script& script, uint32_t position, const CachedLine* cached) {
  readLine(readContext(cached != nullptr && cached->setsComparison), scratch_);
  scratch_.run = runnerOf(scratch_, false);
  run(Exec{script, position, scratch_, cached});
}

const CachedLine& Interpreter::cachedLineAt(Script& script, uint32_t position) {
  if (const CachedLine* cached = script.cache.find(position)) return *cached;
  uint32_t next = 0;
  std::string text(script.copy.lineAt(position, next));
  FindingCount found;
  CachedLine line = CachedLine::fromText(std::move(text), position, next, warnings_ ? &found : nullptr, paceScan());
  if (!line.comment) {
    probe_.reset();
    probe_.show(line.view);  // the line alone: its compiled form may read only its own tokens
    if (warnings_) {
      check::statementForm(check::BodyLine{probe_, line.keyword}, found);
      line.noisy = found.found > 0 || line.text.find('}') != std::string::npos;
    }
    if (options_.compiledLines) {
      LineState state;
      state.comparisonIndex = line.comparisonIndex;
      ReadContext context{probe_, state, line.setsComparison, warnings_.get(), options_.oracle};
      auto compiled = std::make_unique<CompiledLine>();
      readLine(context, *compiled);
      if (compiled->reusable) {
        compiled->run = runnerOf(*compiled, true);
        line.compiled = std::move(compiled);
      }
    }
  }
  // With --trace every line takes the way that writes it out.
  if (!options_.trace && !(warnings_ && line.noisy)) line.runsCompiled = line.compiled.get();
  line.keepsPass = line.runsCompiled != nullptr && !line.rareEffects && line.compiled->row().keepsPass;
  return script.cache.store(position, std::move(line));
}

// The line's text tokenized again, its findings written where it stands.
void Interpreter::retokenize(Script& script, const CachedLine& line, Keyword keyword) {
  tokens_.count = 1;
  TokenizeLine(line.text, tokens_, lineState_, script.number, warnings_.get(), paceScan());
  check::statementForm(check::BodyLine{tokens_, keyword}, *warnings_);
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
