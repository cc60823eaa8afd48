#include "core/Interpreter.h"

#include "platform/Errors.h"
#include "platform/Platform.h"

namespace vx::core {

Interpreter::Interpreter(platform::Platform& platform, InterpreterOptions options)
    : platform_(platform), evaluator(TokenBuffer, variables, platform, *this, random), display(platform),
      options_(options) {}

Interpreter::~Interpreter() = default;

int16_t Interpreter::procStatus(int n) {
  if (n < 0 || n >= int(ScriptTable.size())) throw platform::RuntimeError{platform::kSubscriptOutOfRange};
  return ScriptTable[size_t(n)].status;
}

}  // namespace vx::core
