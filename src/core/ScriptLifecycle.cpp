#include <string>

#include "core/Interpreter.h"
#include "platform/Errors.h"
#include "platform/Platform.h"

namespace vx::core {

// "open" name as "script": the name is the string value of tokens 2 to the last, which takes
// only the quoted strings and string names of the range.
void Interpreter::openStatement(const Exec& x) {
  std::string& name = operandText_[0];
  evaluator_.EvaluateString(x.line->values[kSlot<Statement::OpenScript, 0>], name);
  const std::string loaded = name;
  if (LoadScript(loaded) == 0 && warnings_) warnings_->scriptNotLoaded(loaded, loadFailure_);
}

// "end" alone ends the script.
void Interpreter::endStatement(const Exec& x) { endScript(*x.script); }

void Interpreter::endScript(Script& script) {
  if (script.running()) --runningScripts_;
  script.entry.status = 0;
  platform_.files().deleteCopy(script.number);
  tokens_.materialize();  // the buffer may show a line of the cache about to go
  script.cache.reset(0);
  script.copy = ScriptCopy();
}

void Interpreter::deleteRunningCopies() {
  auto& files = platform_.files();
  for (const auto& script : scripts_) {
    if (!script->running()) continue;
    files.deleteCopy(script->number);
  }
}

// The program's clean-up path, which every way out takes, closes every file, writes the
// buffers out and deletes the copies of the running scripts.
void Interpreter::systemStatement(const Exec&) { throw platform::ProgramEnd(platform::exit_status::kSystem); }

}  // namespace vx::core
