#include <iostream>

#include "core/Interpreter.h"
#include "platform/Platform.h"

namespace vx::core {

namespace {
// A pass that keeps running one script (an exclusive section) still lets the front end see
// Ctrl+C and a closed window this often.
constexpr uint64_t kLinesBetweenHostService = 4096;
}  // namespace

void Interpreter::RunPass() {
  // A script loaded during the pass under a higher number first runs in the next pass.
  const int16_t lastNumber = highestScript();
  linesThisPass_ = 0;
  for (int16_t n = 1; n <= lastNumber; ++n) {
    if (lineState_.exclusiveScript > 0) n = lineState_.exclusiveScript;
    Script* s = scriptAt(n);
    if (s == nullptr || !s->running()) {
      lineState_.exclusiveScript = 0;
      continue;
    }
    runLine(*s);
    runningScript_ = 0;  // between lines, nothing is running
    if (++linesThisPass_ % kLinesBetweenHostService == 0) platform_.console().serviceHost();
  }
}

void Interpreter::runLine(Script& script) {
  const uint32_t position = script.copy.position();
  runningScript_ = script.number;
  runningPosition_ = position;
  tokens_.count = 1;
  lineState_.semicolonSeen = 0;
  if (!options_.lineCache) {
    runPlainLine(script, position);
    return;
  }
  const CachedLine* cached = script.cache.find(position);
  if (cached == nullptr) {
    if (endsAtItsEnd(script)) return;
    cached = &cachedLineAt(script, position);
  }
  script.copy.setPosition(cached->next);
  if (cached->comment) return;
  if (options_.trace) traceLine(script, position, cached->text);
  if (cached->compiled) {
    // The tokens reach the buffer only when something reads it.
    cached->replayState(lineState_, script.number);
    tokens_.defer(cached->tokens.data(), cached->hints.data(), cached->count);
    runCompiledLine(script, position, *cached);
    return;
  }
  cached->replay(tokens_, lineState_, script.number);
  runTokenizedLine(script, position, cached->keyword, cached);
}

const CachedLine& Interpreter::cachedLineAt(Script& script, uint32_t position) {
  if (const CachedLine* cached = script.cache.find(position)) return *cached;
  uint32_t next = 0;
  std::string text(script.copy.lineAt(position, next));
  CachedLine line = CachedLine::fromText(std::move(text), next);
  if (options_.compiledLines) line.compiled = compileLine(line);
  return script.cache.store(position, std::move(line));
}

void Interpreter::runPlainLine(Script& script, uint32_t position) {
  if (endsAtItsEnd(script)) return;
  std::string text(script.copy.readLine());
  if (isCommentLine(text)) return;
  if (options_.trace) traceLine(script, position, text);
  TokenizeLine(text, tokens_, lineState_, script.number);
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
