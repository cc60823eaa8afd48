#include <iostream>

#include "core/Interpreter.h"
#include "core/TypedStatements.h"  // the forms the loops run in place
#include "core/SourceChecks.h"
#include "platform/Platform.h"

namespace vx::core {

namespace {

// What tokenizing a line and its statement's form find, counted and not written: a line of
// any findings is noisy (CachedLine::noisy).
class FindingCount final : public platform::Diagnostics {
 public:
  void finding(std::string_view, const platform::Subject&) override { ++found; }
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
      if (waitingPass_) break;
      continue;
    }
    runPass();
    ++ran;
    if (waitingPass_) break;
  }
  runningScript_ = 0;
  return ran;
}

void Interpreter::FinishPass() {
  const PassRest rest = waitingRest_;
  waitingPass_ = false;
  passFrom(rest.from, rest.last);
  runningScript_ = 0;
}

bool Interpreter::stopsForWait(PassRest rest) {
  if (!platform_.waits().pending()) [[likely]]
    return false;
  waitingRest_ = rest;
  waitingPass_ = true;
  return true;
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
    ran += runKeepingPass(*alone, most - ran);
    if (ran == most) break;
    const int16_t lastNumber = highest_;
    runLine(*alone);
    ++linesRun_;
    platform_.console().pace();
    ++ran;
    const bool walksOn =
        lineState_.exclusiveScript != 0 || runningScripts_ != 1 || !alone->running() || desktopActive() == -1;
    if (stopsForWait(walksOn ? PassRest{int16_t(alone->number + 1), lastNumber} : PassRest{})) break;
    if (walksOn) {
      passFrom(int16_t(alone->number + 1), lastNumber);
      break;
    }
  }
  return ran;
}

// The compiled lines that keep the pass as it was, one after the other, up to `most`: the
// way most lines of a busy script run. Each line's own work besides its statement is the
// least the language asks: the line's place (for the fatal report), the copy's position
// moved on, its comparison position, and a note of its tokens for the buffer.
uint64_t Interpreter::runKeepingPass(Script& script, uint64_t most) {
  // The table has a slot for every position the copy can be at.
  const CachedLine* const* table = script.cache.table();
  if (table == nullptr) return 0;  // a large copy's lines take the longer way
  ScriptCopy& copy = script.copy;
  runningScript_ = script.number;
  lineState_.semicolonSeen = 0;
  evaluator_.workFor(script.number);
  uint64_t left = most;
  const CachedLine* last = nullptr;
  uint32_t position = copy.position();
  for (; left != 0; --left) {
    const CachedLine* line = table[position];
    if (line == nullptr) break;
    // Its tokens are shown when something reads them. (The commonest first: a line that only
    // runs, then one whose tokens are noted.)
    if (const uint8_t pass = line->pass; pass == 0) {
    } else if (pass == CachedLine::kNoted) {
      tokens_.defer(&line->view);
    } else if (pass == (CachedLine::kNoted | CachedLine::kSetsComparison)) {
      lineState_.comparisonIndex = line->comparisonIndex;
      tokens_.defer(&line->view);
    } else {
      if ((pass & CachedLine::kStops) != 0) break;
      lineState_.comparisonIndex = line->comparisonIndex;  // kSetsComparison alone
    }
    copy.moveTo(line->next);
    runningPosition_ = position;
    runCached(*line);
    position = copy.position();
    last = line;
  }
  if (last != nullptr && last->coveredByNext()) tokens_.defer(&last->view);  // the next runs later
  const uint64_t ran = most - left;
  linesRun_ += ran;
  platform_.console().pace(int(ran));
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
    ++linesRun_;
    // Each line is a step: a pass that keeps running one script (an exclusive section), and
    // lines that run without steps of their own (compiled lines), still let the front end see
    // a stop or a closed window and write out the output every so many.
    platform_.console().pace();
    if (stopsForWait({int16_t(n + 1), lastNumber})) return;
  }
}

// A compiled line runs straight from the cache; every other line takes the longer way.
void Interpreter::runLine(Script& script) {
  const uint32_t position = script.copy.position();
  const CachedLine* cached = script.cache.find(position);
  if (cached != nullptr && cached->runsCompiled != nullptr) [[likely]] {
    runCachedCompiled(script, position, *cached);
    return;
  }
  runningScript_ = script.number;
  runningPosition_ = position;
  lineState_.semicolonSeen = 0;
  runOtherLine(script, position, cached);
}

void Interpreter::runCachedCompiled(Script& script, uint32_t position, const CachedLine& cached) {
  runningScript_ = script.number;
  runningPosition_ = position;
  lineState_.semicolonSeen = 0;
  script.copy.moveTo(cached.next);
  cached.replayState(lineState_, script.number);
  tokens_.defer(&cached.view);  // shown when something reads them
  evaluator_.workFor(script.number);
  runCached(cached);
}

void Interpreter::runOtherLine(Script& script, uint32_t position, const CachedLine* cached) {
  LineCache& cache = script.cache;
  if (cached == cache.ranOnce()) {  // its second run: kept from now on, if the cache holds it
    cached = cacheLine(script, position);
    if (cached != nullptr && cached->runsCompiled != nullptr) {
      runLine(script);
      return;
    }
  } else if (cached == nullptr && options_.lineCache && !cache.full()) {  // its first run, as on the plain path
    if (endsAtItsEnd(script)) return;
    cache.noteRun(position);
  }
  if (cached == nullptr) {  // the lines the cache holds already run from it
    runPlainLine(script, position);
    return;
  }
  script.copy.moveTo(cached->next);
  if (cached->comment) return;
  tellLineRuns(script, position, cached->text);
  if (warnings_ && cached->noisy) {
    retokenize(script, *cached, cached->keyword);
  } else {
    cached->replayState(lineState_, script.number);
    tokens_.show(cached->view);
  }
  evaluator_.workFor(script.number);
  if (cached->compiled) {
    run(script, position, *cached->compiled, cached);
    return;
  }
  readAndRun(script, position, cached);
}

void Interpreter::runPlainLine(Script& script, uint32_t position) {
  if (endsAtItsEnd(script)) return;
  const std::string_view text = script.copy.readLine();  // the tokens refer to the copy
  if (isCommentLine(text)) return;
  tellLineRuns(script, position, text);
  tokens_.startLine();
  TokenizeLine(text, tokens_, lineState_, script.number, warnings_.get(), paceScan());
  if (warnings_) check::statementForm(check::BodyLine{tokens_, keywordOf(tokens_.get(1)), 0, text}, *warnings_);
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
  scratch_.run = runnerOf(scratch_);
  run(script, position, scratch_, cached);
}

const CachedLine* Interpreter::cacheLine(Script& script, uint32_t position) {
  if (const CachedLine* cached = script.cache.find(position); cached != nullptr && cached != script.cache.ranOnce())
    return cached;
  uint32_t next = 0;
  const std::string_view text = script.copy.lineAt(position, next);
  // A line that the cache could not hold is not even split for it.
  if (!script.cache.hasRoomFor(text.size())) return nullptr;
  FindingCount found;
  CachedLine line = CachedLine::fromText(text, position, next, warnings_ ? &found : nullptr, paceScan());
  if (!line.comment) {
    probe_.reset();
    probe_.show(line.view);  // the line alone: its compiled form may read only its own tokens
    if (warnings_) {
      check::statementForm(check::BodyLine{probe_, line.keyword, 0, line.text}, found);
      line.noisy = found.found > 0 || line.text.find('}') != std::string_view::npos;
    }
    if (options_.compiledLines) {
      LineState state;
      state.comparisonIndex = line.comparisonIndex;
      ReadContext context{probe_, state, line.setsComparison, warnings_.get(), options_.oracle};
      auto compiled = std::make_unique<CompiledLine>();
      readLine(context, *compiled);
      if (compiled->reusable) {
        compiled->run = runnerOf(*compiled);
        line.compiled = std::move(compiled);
      }
    }
  }
  settleLine(script, line);
  const int count = line.count;
  CachedLine* stored = script.cache.store(position, std::move(line));
  if (stored == nullptr) return nullptr;
  stored->exec.cached = stored;
  tokens_.deferLinesOf(count);
  return stored;
}

// How a kept line runs: straight in its compiled form, unless warnings or the line hook want
// to see it (then it takes the way that tells it); and whether it keeps the pass.
void Interpreter::settleLine(Script& script, CachedLine& line) {
  const LineHook* hook = options_.lineHook;
  const bool told = hook != nullptr && hook->tells(script, line.position);
  line.runsCompiled = !told && !(warnings_ && line.noisy) ? line.compiled.get() : nullptr;
  const bool keeps = line.runsCompiled != nullptr && !line.rareEffects && line.compiled->row().keepsPass;
  const bool covered = keeps && !line.compiled->row().jumps && tokenCountAt(script.copy, line.next) >= line.count;
  line.pass = uint8_t((keeps ? 0 : CachedLine::kStops) | (covered ? 0 : CachedLine::kNoted) |
                      (line.setsComparison ? CachedLine::kSetsComparison : 0));
  // A "select" keeps the pass once its scan is known to replay no case line that does not.
  if (const CaseScan* scan = line.caseScan.get();
      scan != nullptr && scan->kept && !scan->rareEffects && line.runsCompiled != nullptr && !line.rareEffects)
    line.pass &= uint8_t(~CachedLine::kStops);
  line.runner = line.runsCompiled != nullptr ? line.runsCompiled->run : nullptr;
  line.inPlace = line.runsCompiled != nullptr ? inPlaceFormOf(*line.runsCompiled) : InPlace::No;
  line.exec.script = &script;
  line.exec.position = line.position;
  line.exec.line = line.runsCompiled;
}

void Interpreter::lineHookChanged() {
  for (int16_t n = 1; n <= highest_; ++n) {
    Script& script = *scripts_[size_t(n)];
    script.cache.forEachLine([&](CachedLine& line) { settleLine(script, line); });
  }
}

// The tokens of the line at `position` of the copy; none for a comment or the copy's end.
int Interpreter::tokenCountAt(const ScriptCopy& copy, uint32_t position) {
  if (copy.endsBefore(position)) return 0;
  uint32_t next = 0;
  const std::string_view text = copy.lineAt(position, next);
  if (isCommentLine(text)) return 0;
  probe_.reset();
  LineState state;
  TokenizeLine(text, probe_, state, 0);
  return probe_.count();
}

// The line's text tokenized again, its findings written where it stands.
void Interpreter::retokenize(Script& script, const CachedLine& line, Keyword keyword) {
  tokens_.startLine();
  TokenizeLine(line.text, tokens_, lineState_, script.number, warnings_.get(), paceScan());
  check::statementForm(check::BodyLine{tokens_, keyword, 0, line.text}, *warnings_);
}

// A script whose last line ran without ending it or jumping ends as "end" ends it.
bool Interpreter::endsAtItsEnd(Script& script) {
  if (!script.copy.atEnd()) return false;
  endScript(script);
  return true;
}

void TraceToStandardError::lineRuns(const Script& script, uint32_t position, std::string_view text) {
  std::cerr << "script " << script.number << " line " << script.copy.lineNumberAt(position) << ": " << text << "\n";
}

}  // namespace vx::core
