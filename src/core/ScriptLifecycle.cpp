#include <string>

#include "core/Interpreter.h"
#include "platform/Errors.h"
#include "platform/Platform.h"

namespace vx::core {

void Interpreter::openStatement(const Line& line) {
  if (token(4) != "script") return;
  const std::string name = line.eval.EvaluateString(2, tokens_.count);
  if (LoadScript(name) == 0 && warnings_) warnings_->scriptNotLoaded(name, loadFailure_);
}

void Interpreter::endStatement(const Line& line) {
  if (warnings_ && tokens_.count > 1) warnings_->endLine(line.script, token(2));
  if (tokens_.count != 1) return;  // "end if", "end select", "end" with a comment
  endScript(line.script);
}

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
void Interpreter::systemStatement() { throw platform::ProgramEnd(platform::exit_status::kSystem); }

}  // namespace vx::core
