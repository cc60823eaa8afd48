#pragma once
#include <memory>
#include <string>

#include "core/Interpreter.h"
#include "machine/Machine.h"
#include "platform/Platform.h"
#include "support/TempDir.h"

namespace vx::test {

// A fresh machine, platform and interpreter working in a temporary directory.
struct ScriptFixture {
  TempDir dir;
  machine::Machine machine;
  platform::Platform platform{machine, dir.path()};
  std::unique_ptr<core::Interpreter> interpreter = std::make_unique<core::Interpreter>(platform);

  core::Interpreter& in() { return *interpreter; }
  // Writes a script file; lines are joined with CR LF.
  void script(const std::string& name, const std::string& text) { dir.write(name, text); }
};

}  // namespace vx::test
