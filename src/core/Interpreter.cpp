/*
 * Builds the interpreter, finds scripts by number, runs a single line of text as if a script held
 * it, and names the place of the running line. The place reports depend on runningScript_ and
 * runningPosition_, which runStatement sets before it runs anything. The warnings object is owned
 * here but also known to the platform and the token buffer.
 */
#include "core/Interpreter.h"

#include <iostream>

#include "core/LineCache.h"
#include "core/Normalise.h"
#include "platform/Errors.h"
#include "platform/Platform.h"

namespace vx::core {

Interpreter::Interpreter(platform::Platform& platform, InterpreterOptions options)
    : platform_(platform), options_(options),
      evaluator_(expr::ScriptVariables(variables_, 0), platform, *this, random_), display_(platform),
      desktop_(platform, display_) {
  // Fills slot 0 so that a script's number is also its index.
  scripts_.push_back(std::make_unique<Script>(0));
  evaluator_.useOracle(options_.oracle);
  if (options_.warn) {
    std::ostream& out = options_.warningsTo != nullptr ? *options_.warningsTo : std::cerr;
    warnings_ = std::make_unique<Warnings>(platform_.files().names(), out, scripts_, runningScript_,
                                           runningPosition_);
    platform_.setWarnings(warnings_.get());
    tokens_.warnings = warnings_.get();
  }
}

Interpreter::~Interpreter() {
  // The platform holds a plain pointer and is not owned here, so it must let go before warnings_
  // is destroyed with the other members.
  if (warnings_) platform_.setWarnings(nullptr);
}

Script* Interpreter::scriptAt(int16_t number) {
  return number >= 1 && number < int16_t(scripts_.size()) ? scripts_[size_t(number)].get()
                                                          : nullptr;
}

const Script* Interpreter::script(int16_t number) const {
  return number >= 1 && number < int16_t(scripts_.size()) ? scripts_[size_t(number)].get()
                                                          : nullptr;
}

int16_t Interpreter::procStatus(int n) {
  // Unlike the lookups above, this accepts 0, giving the placeholder's status, and throws for a
  // bad number. With four entries, 3 is the last that works.
  if (n < 0 || n >= int(scripts_.size())) throw platform::RuntimeError(platform::kSubscriptOutOfRange);
  return scripts_[size_t(n)]->entry.status;
}

void Interpreter::runStatement(int16_t number, std::string_view text) {
  Script* s = scriptAt(number);
  if (s == nullptr) return;
  std::string line = normaliseLine(text);
  runningScript_ = number;
  runningPosition_ = s->copy.position();
  tokens_.startLine();
  // Only this field is cleared; the rest of the line state carries over from the line before.
  lineState_.semicolonSeen = 0;
  TokenizeLine(line, tokens_, lineState_, number);
  evaluator_.workFor(number);
  // The null says that no cached line belongs to this text, which is not what the copy holds at
  // that position.
  readAndRun(*s, runningPosition_, nullptr);
  tokens_.materialize();  // the tokens refer to the line, which goes now
}

Interpreter::SourcePlace Interpreter::runningPlace() const {
  const Script* s = script(runningScript_);
  // Between passes the number is 0, which script() answers with null, so the place comes back
  // empty.
  if (s == nullptr) return {};
  return {scriptFileName(platform_.files().names(), s->name), s->copy.lineNumberAt(runningPosition_)};
}

std::string Interpreter::whereText() const {
  const Script* s = script(runningScript_);
  if (s == nullptr) return {};
  return s->name + " line " + std::to_string(s->copy.lineNumberAt(runningPosition_));
}

}  // namespace vx::core
