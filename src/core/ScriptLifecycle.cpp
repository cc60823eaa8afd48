#include <string>

#include "core/Interpreter.h"
#include "platform/Errors.h"
#include "platform/Platform.h"

namespace vx::core {

void Interpreter::openStatement() {
  if (token(4) != "script") return;
  LoadScript(evalString(2, TokenBuffer.count));
}

void Interpreter::endStatement() {
  if (TokenBuffer.count != 1) return;  // "end if", "end select", "end" with a comment
  endScript(CurrentScript);
}

void Interpreter::endScript(int16_t number) {
  if (ScriptTable[size_t(number)].status == -1) --runningScripts_;
  ScriptTable[size_t(number)].status = 0;
  platform_.files().deleteCopy(number);
  TokenBuffer.materialize();  // the buffer may show a line of the cache about to go
  files_[size_t(number)]->cache.reset(0);
}

void Interpreter::deleteRunningCopies() {
  auto& files = platform_.files();
  for (int16_t n = 1; n <= HighestScript; ++n) {
    if (ScriptTable[size_t(n)].status != -1) continue;
    files.deleteCopy(n);
  }
}

void Interpreter::systemStatement() {
  auto& files = platform_.files();
  files.flush();
  files.closeAll();
  deleteRunningCopies();
  throw platform::ProgramEnd{platform::exit_status::kSystem};
}

}  // namespace vx::core
